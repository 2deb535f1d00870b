import os
import random
import re
import sys
from types import SimpleNamespace

import numpy as np
import ombrisk
import pytest
import soundfile
from audio_support import HOST_ENGINE, install_kernel32, noise, write_float

from tiny_demucs import SOURCES, save_tiny_demucs

pytestmark = [pytest.mark.torch, pytest.mark.usefixtures("torch")]

BRIDGED = ("_spec", "_mask", "_ispec")


@pytest.fixture(scope="module")
def repo(tmp_path_factory):
    return save_tiny_demucs(tmp_path_factory.mktemp("demucs"))


@pytest.fixture
def folder(tmp_path):
    return tmp_path / "out" / "demucs" / "htdemucs"


@pytest.fixture
def separate(tmp_path, repo, folder):
    """Separates samples and reads the stems back, as sources x frames x channels."""

    def run(samples=None, rate=44100, **options):
        samples = noise(2000, 2) if samples is None else samples
        song = write_float(tmp_path / "song.wav", samples, rate)
        random.seed(0)  # Demucs shifts the song by a random offset
        files = ombrisk.separate_stems(song, str(tmp_path / "out"), str(repo), **options)
        assert list(files.items()) == [(name, folder / f"{name}.wav") for name in SOURCES]
        for info in map(soundfile.info, files.values()):
            assert (info.format, info.subtype, info.samplerate) == ("WAV", "PCM_16", 44100)
        return np.array([soundfile.read(file)[0] for file in files.values()])

    return run


@pytest.fixture
def script_runs(monkeypatch, torch):
    """Has each model run raise the next error, or return four copies of the mix; lists the runs."""

    def install(*errors):
        runs, pending = [], list(errors)

        def apply_model(model, mix, **options):
            assert torch.is_inference_mode_enabled()
            threads, bridged = torch.get_num_threads(), bridged_steps(model)
            runs.append(SimpleNamespace(model=model, threads=threads, bridged=bridged, **options))
            if pending:
                raise pending.pop(0)
            return torch.stack([mix] * 4, dim=1)

        monkeypatch.setattr("demucs.apply.apply_model", apply_model)
        return runs

    return install


@pytest.fixture
def accelerator(monkeypatch, platform):
    """Puts the engine on a Windows machine with four processors and the given device."""

    def install(device):
        platform("win32")
        monkeypatch.setattr(os, "cpu_count", lambda: 4)
        monkeypatch.syspath_prepend(HOST_ENGINE)
        monkeypatch.setattr("vlcompat.device.select_device", lambda: device)

    return install


class DirectML(str):
    """A device of DirectML's type that PyTorch takes for the CPU, so that a model can run on it."""

    type = "privateuseone"


def bridged_steps(model):
    sub_model = model.models[0]
    own = vars(type(sub_model))
    return tuple(name for name in BRIDGED if getattr(sub_model, name).__func__ is not own[name])


def test_stems_are_the_models_at_the_songs_level(separate, repo, torch, capsys):
    from demucs.apply import apply_model
    from demucs.pretrained import get_model

    song = noise(9000, 2, level=0.2) + np.float32(0.05)
    stems = separate(song)

    wave = torch.from_numpy(song.T.copy())
    mean, deviation = wave.mean(0).mean(), wave.mean(0).std()
    model = get_model("htdemucs", repo=repo)
    random.seed(0)
    expected = apply_model(model, (wave[None] - mean) / deviation, segment=7, overlap=0.1)[0]
    np.testing.assert_allclose(stems, (expected * deviation + mean).transpose(1, 2), atol=4e-5)
    assert capsys.readouterr() == ("", "Stem acceleration: cpu\nStem segment workers: 0\n")
    assert os.environ["TORCH_FORCE_NO_WEIGHTS_ONLY_LOAD"] == "1"


def test_the_song_is_fitted_to_the_model_and_older_stems_are_replaced(separate, script_runs):
    runs = script_runs()
    assert separate(noise(1000, 1), 22050).shape == (4, 2000, 2)
    loud = noise(500, 2)
    loud[7, 0] = -2
    np.testing.assert_allclose(separate(loud, overlap=0.3), [loud / 2] * 4, atol=4e-5)
    assert [(run.overlap, run.shifts, run.split, run.segment) for run in runs] == [
        (0.1, 1, True, 7),
        (0.3, 1, True, 7),
    ]


@pytest.mark.filterwarnings("error")
@pytest.mark.parametrize("song", [np.zeros((300, 2)), np.array([[0.5, 0.25]])])
def test_silence_and_a_single_frame_skip_the_model(separate, capsys, song):
    np.testing.assert_array_equal(separate(song), np.zeros((4, *song.shape)), strict=True)
    assert capsys.readouterr().err == "Stem acceleration: cpu\n"


def test_demucs_cannot_end_the_process(tmp_path, torch, capsys):
    models = tmp_path / "models"
    with pytest.raises(FileNotFoundError, match=re.escape(str(models))):
        ombrisk.separate_stems("song.wav", tmp_path, models)
    assert capsys.readouterr() == ("", "")

    # Quantised weights need a package that is not installed.
    models.mkdir()
    package = {"klass": torch.nn.Identity, "args": (), "kwargs": {}, "state": {"__quantized": True}}
    torch.save(package, models / "htdemucs.th")
    with pytest.raises(RuntimeError, match=re.escape(str(models))):
        ombrisk.separate_stems("song.wav", tmp_path, models)


@pytest.mark.parametrize("package", ["soundfile", "demucs.apply"])
def test_a_missing_package_is_reported_before_any_work(
    tmp_path, repo, monkeypatch, capsys, package
):
    loaded = []
    monkeypatch.setattr("demucs.pretrained.get_model", lambda *args, **_: loaded.append(args))
    monkeypatch.setitem(sys.modules, package, None)
    with pytest.raises(ImportError, match=package):
        ombrisk.separate_stems(tmp_path / "song.wav", tmp_path / "out", repo)
    assert (loaded, capsys.readouterr()) == ([], ("", ""))


@pytest.mark.parametrize(
    ("system", "processors", "current", "workers", "threads"),
    [
        ("win32", 16, 16, 2, 4),
        ("win32", 16, 3, 2, 3),
        ("linux", 12, 12, 0, 6),
        ("darwin", 4, 5, 0, 4),
        ("linux", None, 5, 0, 1),
    ],
)
def test_a_failed_cpu_run_is_final_and_gives_its_threads_back(
    separate, script_runs, folder, torch, platform, monkeypatch,
    system, processors, current, workers, threads,
):  # fmt: skip
    runs = script_runs(RuntimeError("no memory"))
    monkeypatch.syspath_prepend(HOST_ENGINE)
    monkeypatch.setattr(torch.cuda, "is_available", lambda: False)
    monkeypatch.setattr(torch.backends.mps, "is_available", lambda: False)
    monkeypatch.setattr(os, "cpu_count", lambda: processors)
    install_kernel32(monkeypatch, 8 << 30)
    platform(system)
    torch.set_num_threads(current)
    with pytest.raises(RuntimeError, match="no memory"):
        separate()
    assert [(str(r.device), r.num_workers, r.threads) for r in runs] == [("cpu", workers, threads)]
    assert torch.get_num_threads() == current
    assert not torch.is_inference_mode_enabled()
    assert not folder.exists()


@pytest.mark.parametrize(
    ("kind", "error", "emptied"),
    [
        ("cuda", RuntimeError(), ["cuda"]),
        ("mps", NotImplementedError(), ["mps"]),
        ("privateuseone", UnicodeDecodeError("utf-8", b"\xe9", 0, 1, "driver"), []),
    ],
)
def test_a_failed_accelerator_run_is_repeated_on_the_cpu(
    separate, script_runs, accelerator, torch, platform, monkeypatch, capsys, kind, error, emptied
):
    runs, steps = script_runs(error), []
    accelerator(torch.device(kind))
    if kind == "mps":
        platform("darwin")
        monkeypatch.setattr(torch.backends.mps, "is_available", lambda: True)
    monkeypatch.setattr(torch.nn.Module, "cpu", lambda _: steps.append("model to cpu"))
    monkeypatch.setattr(torch.cuda, "empty_cache", lambda: steps.append("cuda"))
    monkeypatch.setattr(torch.mps, "empty_cache", lambda: steps.append("mps"))
    torch.set_num_threads(5)

    np.testing.assert_allclose(separate(), [noise(2000, 2)] * 4, atol=4e-5)
    assert [(run.device.type, run.threads, run.bridged) for run in runs] == [
        (kind, 5, BRIDGED if kind == "privateuseone" else ()),
        ("cpu", 4, ()),
    ]
    assert steps == ["model to cpu", *emptied]
    assert torch.get_num_threads() == 5
    assert capsys.readouterr().err.splitlines() == [
        f"Stem acceleration: {kind}",
        "Stem segment workers: 0",
        f"Stem GPU processing uses CPU fallback: {type(error).__name__}",
        "Stem segment workers: 0",
    ]


@pytest.mark.parametrize(
    "errors", [[ValueError()], [KeyboardInterrupt()], [RuntimeError(), NotImplementedError()]]
)
def test_other_failures_and_a_failed_retry_pass_on(
    separate, script_runs, accelerator, folder, errors
):
    runs = script_runs(*errors)
    accelerator(DirectML("cpu"))
    with pytest.raises(type(errors[-1])):
        separate()
    assert len(runs) == len(errors)
    assert bridged_steps(runs[0].model) == ()
    assert not folder.exists()


def test_the_bridge_leaves_the_stems_unchanged(separate, accelerator, capsys):
    plain = separate()
    accelerator(DirectML("cpu"))
    np.testing.assert_array_equal(separate(), plain)
    assert "fallback" not in capsys.readouterr().err


def test_the_bridge_moves_tensors_to_the_cpu_and_only_the_waveform_back(
    separate, accelerator, torch, monkeypatch
):
    class OnDevice(torch.Tensor):
        def cpu(self):
            return "moved"

    def step(*args, **kwargs):
        return SimpleNamespace(given=(args, kwargs), to=lambda target: (args, target))

    # No bag of models, and without one of the three steps.
    model = SimpleNamespace(
        samplerate=44100, audio_channels=2, sources=SOURCES, _spec=step, _ispec=step
    )
    device = DirectML("gpu")

    def other_step(*args, **kwargs):
        return SimpleNamespace(given=("other", args, kwargs), to=lambda target: ("other", target))

    def apply_model(model, mix, **_):
        assert model._spec(OnDevice(), 3, length=4).given == (("moved", 3), {"length": 4})
        assert model._ispec(OnDevice(), None) == (("moved", None), device)
        assert not hasattr(model, "_mask")
        # The replaced step and the way back are the bridge's own keyword-only parameters.
        assert model._spec(OnDevice(), _original=other_step).given == ("other", ("moved",), {})
        assert model._spec(_original=other_step, _output_gpu=1) == ("other", device)
        assert model._ispec(7, _output_gpu=False).given == ((7,), {})
        assert model._spec(1, other_step, True).given == ((1, other_step, True), {})
        return torch.stack([mix] * 4, dim=1)

    monkeypatch.setattr("demucs.pretrained.get_model", lambda name, repo: model)
    monkeypatch.setattr("demucs.apply.apply_model", apply_model)
    accelerator(device)
    separate()
    assert model._spec is model._ispec is step


@pytest.mark.parametrize(
    ("cuda", "directml", "expected"),
    [(True, True, "cuda"), (False, True, "privateuseone"), (False, False, "cpu")],
)
def test_the_hosts_choice_of_device(torch, monkeypatch, cuda, directml, expected):
    monkeypatch.syspath_prepend(HOST_ENGINE)
    from vlcompat.device import select_device

    plugin = SimpleNamespace(
        is_available=lambda: directml, device=lambda: torch.device("privateuseone")
    )
    monkeypatch.setitem(sys.modules, "torch_directml", plugin)
    monkeypatch.setattr(torch.cuda, "is_available", lambda: cuda)
    assert select_device().type == expected
