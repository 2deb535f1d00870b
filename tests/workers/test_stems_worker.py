import numpy as np
import pytest
import soundfile

import harness
from tiny_demucs import save_tiny_demucs

STEMS = ["vocals", "drums", "bass", "other"]


def write_stems(folder, names=STEMS):
    folder.mkdir(parents=True, exist_ok=True)
    for name in names:
        soundfile.write(folder / f"{name}.wav", [0.25, 0.5], 8000)


@pytest.fixture
def dravelle(tmp_path):
    """Runs the worker on a song of one second, with relative paths."""
    noise = np.random.default_rng(0).uniform(-0.5, 0.5, (44100, 2))
    soundfile.write(tmp_path / "song.wav", noise, 44100)
    paths = ["--root", "app", "--audio", "./song.wav", "--out", "out"]
    return lambda *options, **keywords: harness.run_program(
        "dravelle", *paths, *options, cwd=tmp_path, **keywords
    )


@pytest.mark.parametrize("folder", ["out", "out/demucs/htdemucs"])
def test_existing_stems_are_reported_without_pytorch(tmp_path, dravelle, folder):
    write_stems(tmp_path / "out/demucs/htdemucs")
    write_stems(tmp_path / "out")
    if folder != "out":
        (tmp_path / "out/bass.wav").unlink()
        (tmp_path / "out/bass.wav").mkdir()

    light = "sys.modules.update(torch=None, ombrisk=None)"
    result = dravelle("--cache", "cache.json", prelude=light)
    assert (result.returncode, result.stderr) == (0, "")
    [event] = harness.events(result)
    assert event["type"] == "stems-ready"
    assert [(t["id"], t["file"], len(t["peaks"]), t["duration"]) for t in event["tracks"]] == [
        *[(stem, f"{folder}/{stem}.wav", 32000, 0.00025) for stem in STEMS],
        ("song", "./song.wav", 32000, 1.0),
    ]
    assert (tmp_path / "cache.json").exists()
    assert dravelle("--cache", "cache.json").stdout == result.stdout


def test_a_failure_is_one_event_and_nothing_else(tmp_path, dravelle):
    def failure():
        result = dravelle()
        [event] = harness.events(result)
        assert (result.returncode, result.stderr, event["type"]) == (1, "", "error")
        return event["message"]

    assert failure() == "The engine did not produce all four stems"
    assert not (tmp_path / "out").exists()

    write_stems(tmp_path / "out")
    soundfile.write(tmp_path / "song.wav", [np.nan], 8000, "FLOAT")
    assert failure() == "The audio is empty or contains invalid samples."


@pytest.mark.torch
def test_separation_needs_its_model_folder_and_then_reports_new_stems(app_root, dravelle):
    started = {
        "type": "stems-progress",
        "message": "Separating voice, drums, bass and other instruments",
        "progress": 0.08,
    }
    result = dravelle("--separate")
    progress, error = harness.events(result)
    assert (result.returncode, progress, error["type"]) == (1, started, "error")
    assert "app/engine/models/demucs" in error["message"]

    save_tiny_demucs(app_root / "engine/models/demucs")
    result = dravelle("--separate")
    progress, ready = harness.events(result)
    assert (result.returncode, progress) == (0, started), ready
    assert [(t["file"], max(t["peaks"]), t["duration"]) for t in ready["tracks"][:4]] == [
        (f"out/demucs/htdemucs/{stem}.wav", 1.0, 1.0) for stem in STEMS
    ]
