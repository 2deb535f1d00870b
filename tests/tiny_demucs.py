"""An untrained HTDemucs, small enough to run in a blink, saved as Demucs saves its own.

Its stems are noise. It is for tests only and never belongs in an application root that a user runs.
"""

from pathlib import Path

SOURCES = ["drums", "bass", "other", "vocals"]


def save_tiny_demucs(folder):
    """Make `folder` a Demucs model folder whose "htdemucs" is the tiny model, and return it."""
    import torch
    from demucs.htdemucs import HTDemucs
    from demucs.states import save_with_checksum

    options = {
        "sources": SOURCES,
        "channels": 4,
        "depth": 2,
        "nfft": 512,
        "dconv_mode": 0,
        "t_layers": 0,
        "segment": 7,
    }
    with torch.random.fork_rng(devices=[]):
        torch.manual_seed(0)
        state = HTDemucs(**options).state_dict()

    folder = Path(folder)
    folder.mkdir(parents=True, exist_ok=True)
    package = {"klass": HTDemucs, "args": (), "kwargs": options, "state": state}
    save_with_checksum(package, folder / "tiny.th")
    (folder / "htdemucs.yaml").write_text("models: ['tiny']\n")
    return folder
