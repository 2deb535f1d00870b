import contextlib
import subprocess
import sys
import tempfile
from types import SimpleNamespace

import numpy as np
import ombrisk
import pytest
import soundfile
from audio_support import (
    HOST_ENGINE,
    INVALID,
    install_afconvert,
    noise,
    write_float,
    write_matroska,
)
from scipy.signal import resample_poly

import harness


@pytest.mark.parametrize(
    ("stored", "wanted", "expected"),
    [
        (1, 2, lambda x: np.hstack([x, x])),
        (2, 2, lambda x: x),
        (6, 2, lambda x: x[:, :2]),
        (2, 1.0, lambda x: x.mean(axis=1, keepdims=True)),
        (6, 1, lambda x: x.mean(axis=1, keepdims=True)),
        (11, 1, lambda x: x.mean(axis=1, keepdims=True)),
        (6, 3, lambda x: x),
        (1, None, lambda x: x),
    ],
)
def test_channels_are_fitted_and_levels_kept(tmp_path, stored, wanted, expected):
    source = noise(500, stored, level=3)
    samples, rate = ombrisk.read_audio(write_float(tmp_path / "a.wav", source), channels=wanted)
    np.testing.assert_array_equal(samples, expected(source), strict=True)
    assert rate == 44100


@pytest.mark.parametrize(
    ("rate", "up", "down", "frames"),
    [(22050, 1, 2, 51), (48000, 160, 147, 110), (44100, 1, 1, 101)],
)
def test_resampling(tmp_path, rate, up, down, frames):
    source = noise(101, 3)
    samples, result_rate = ombrisk.read_audio(write_float(tmp_path / "a.wav", source), rate, 2)
    assert (samples.shape, result_rate) == ((frames, 2), rate)
    np.testing.assert_array_equal(samples, resample_poly(source[:, :2], up, down), strict=True)


@pytest.mark.parametrize("samples", [np.zeros((0, 2)), [[0, np.nan]], [[0, 0, -np.inf]]])
def test_empty_or_invalid_audio_is_refused_even_in_a_dropped_channel(tmp_path, samples):
    with pytest.raises(ValueError, match=INVALID):
        ombrisk.read_audio(write_float(tmp_path / "a.wav", samples), channels=2)


@pytest.mark.parametrize("rate", [0, -44100])
def test_a_rate_must_be_positive(tmp_path, rate):
    with pytest.raises(ValueError, match="rate must be positive"):
        ombrisk.read_audio(write_float(tmp_path / "a.wav", noise(9, 1)), rate)


@pytest.fixture
def matroska(tmp_path):
    """A file that only the systems' decoders read, and its samples."""
    pcm = (noise(1001, 2) * 32768).astype(np.int16)
    return write_matroska(tmp_path / "-song.mka", pcm, 44100), pcm / np.float32(32768)


@pytest.fixture
def scratch(tmp_path, monkeypatch):
    """Both systems' decoders in place; the folder that temporary files go to."""
    monkeypatch.syspath_prepend(HOST_ENGINE)
    install_afconvert(monkeypatch)
    folder = tmp_path / "scratch"
    folder.mkdir()
    monkeypatch.setattr(tempfile, "tempdir", str(folder))
    return folder


def test_without_a_system_decoder_the_refusal_stands_alone(matroska, platform):
    platform("linux")
    with pytest.raises(RuntimeError) as caught:
        ombrisk.read_audio(matroska[0])
    assert str(caught.value) == (
        "This audio format could not be decoded. Import a WAV, AIFF, FLAC or MP3 file."
    )
    assert caught.value.__context__ is None


@pytest.mark.parametrize("system", ["win32", "darwin"])
def test_the_system_decoder_takes_over(matroska, scratch, platform, monkeypatch, capfd, system):
    file, source = matroska
    monkeypatch.chdir(file.parent)
    platform(system)
    samples, rate = ombrisk.read_audio(file.name, 22050, 1)  # the name looks like an option
    expected = resample_poly(source.mean(axis=1, keepdims=True), 1, 2)
    np.testing.assert_array_equal(samples, expected, strict=True)
    assert rate == 22050
    assert not any(scratch.iterdir())
    assert capfd.readouterr() == ("", "")


@pytest.mark.parametrize("dtype", [np.float32, np.float64])
def test_the_windows_decoders_precision_is_kept_until_resampling(
    tmp_path, platform, monkeypatch, dtype
):
    stereo = np.array([[0.1, 0.2], [0.3, 1e-9], [-0.7, 0.5]], dtype)
    decoder = SimpleNamespace(read_media_foundation=lambda file: (stereo, 8000))
    monkeypatch.setitem(sys.modules, "pellumar", decoder)
    platform("win32")
    for channels, expected in [(1, stereo.mean(axis=1, keepdims=True)), (2, stereo)]:
        samples, rate = ombrisk.read_audio(tmp_path, 8000, channels)
        np.testing.assert_array_equal(samples, expected, strict=True)
        assert rate == 8000
    samples, rate = ombrisk.read_audio(tmp_path, 16000, 1)
    expected = resample_poly(stereo.mean(axis=1, keepdims=True), 2, 1).astype(np.float32)
    np.testing.assert_array_equal(samples, expected, strict=True)
    assert rate == 16000


@pytest.mark.parametrize(
    ("system", "error"), [("win32", RuntimeError), ("darwin", subprocess.CalledProcessError)]
)
def test_only_undecodable_files_reach_the_system_decoder(
    tmp_path, scratch, platform, system, error
):
    (tmp_path / "text.wav").write_text("no audio")
    platform(system)
    with pytest.raises(error):
        ombrisk.read_audio(tmp_path / "text.wav")
    with pytest.raises(TypeError, match="Invalid file"):
        ombrisk.read_audio(1.5)
    assert not any(scratch.iterdir())


@pytest.mark.parametrize(("name", "container"), [("b.wav", "WAV"), ("b.FLAC", "FLAC")])
def test_conversion_clips_and_follows_the_extension(tmp_path, name, container):
    source = write_float(tmp_path / "a.wav", [0.5, 2.0, -2.0], 8000)
    ombrisk.convert_wav(source, tmp_path / name, None, 2)
    info = soundfile.info(tmp_path / name)
    assert (info.format, info.subtype, info.samplerate) == (container, "PCM_16", 8000)
    pcm, _ = soundfile.read(tmp_path / name, dtype="int16")
    assert pcm.T.tolist() == [[16384, 32767, -32768]] * 2


@pytest.mark.parametrize(
    "job",
    [
        lambda song, target: ombrisk.convert_wav(song, target, None, None),
        pytest.param(
            lambda song, target: ombrisk.pitch_audio(song, target, 2), marks=pytest.mark.torch
        ),
    ],
    ids=["conversion", "transposition"],
)
def test_a_failed_write_leaves_the_song_as_it_was(tmp_path, monkeypatch, job):
    song = write_float(tmp_path / "song.wav", noise(1000, 2))
    before = song.read_bytes()
    with pytest.raises(TypeError, match=r"song\.xyz"):
        job(song, tmp_path / "song.xyz")

    write = soundfile.SoundFile.write

    def fill_the_disk(file, data):
        write(file, data[:10])
        raise OSError("disk full")

    monkeypatch.setattr(soundfile.SoundFile, "write", fill_the_disk)
    with pytest.raises(OSError, match="disk full"):
        job(song, song)
    assert list(tmp_path.iterdir()) == [song]
    assert song.read_bytes() == before


def test_packages_are_loaded_only_when_needed(tmp_path):
    script = """
import sys, ombrisk
assert not {"numpy", "soundfile"} & set(sys.modules)
ombrisk.read_audio(sys.argv[1], 44100, 1)
assert not {"scipy", "torch"} & set(sys.modules)
"""
    song = write_float(tmp_path / "a.wav", noise(9, 2))
    subprocess.run([sys.executable, "-c", script, song], check=True)


def test_fuzz_whatever_a_decoder_returns(tmp_path, platform, monkeypatch):
    rng = np.random.default_rng(1)
    platform("win32")

    def pick(*choices):
        return choices[rng.integers(len(choices))]

    def decoder(_):
        values = rng.normal(size=rng.integers(0, 5, pick(0, 1, 2, 2, 2, 3)))
        samples = np.asarray(values * pick(1, 1, np.nan), pick("f4", ">f4", "f8")).T
        rate = pick(8000, 8000, 16000, 0, -1, np.nan, 10**30, None)
        return pick((samples, rate), (samples, rate), (samples,), ("text", rate), None)

    monkeypatch.setitem(sys.modules, "pellumar", SimpleNamespace(read_media_foundation=decoder))
    accepted = 0
    for _ in range(harness.fuzz_rounds(1000)):
        with contextlib.suppress(ValueError, TypeError, OverflowError):
            samples, rate = ombrisk.read_audio(tmp_path, pick(None, 8000), pick(None, 1, 2))
            assert samples.ndim == 2 and samples.size and np.isfinite(samples).all() and rate > 0
            accepted += 1
    assert accepted
