import contextlib
import os
import random
import sys
import tracemalloc
import types

import dravelle
import numpy as np
import pytest
import soundfile

import harness
from references.peaks_reference import reference_peaks


@pytest.mark.parametrize(
    ("name", "subtype", "frames", "channels", "bins"),
    [
        ("a.wav", "PCM_16", 300_001, 2, 32000),  # bins straddle the reading blocks
        ("a.wav", "PCM_16", 300_001, 1, 1),
        ("a.flac", "PCM_16", 9000, 3, 1000),
        ("a.aiff", "PCM_24", 140_000, 2, 32000),
        ("a.wav", "FLOAT", 100, 6, 32),  # the last bin takes seven frames
        ("a.ogg", "VORBIS", 9000, 2, 500),
        ("a.wav", "PCM_16", 10, 2, 32),
        ("a.wav", "PCM_16", 0, 2, 32),
    ],
)
def test_levels_equal_the_array_version(tmp_path, name, subtype, frames, channels, bins):
    noise = np.random.default_rng(frames).normal(0, 0.2, (frames, channels)).clip(-0.9, 0.9)
    noise[frames // 2 : frames // 2 + 1, -1] = -1  # in 16 bits, the value without a negation
    soundfile.write(tmp_path / name, noise, 22050, subtype)
    assert dravelle.peaks(file=tmp_path / name, bins=bins) == reference_peaks(tmp_path / name, bins)


@pytest.mark.parametrize(
    ("samples", "levels"),
    [
        ([0.123456 * 2, 0, -2, 0.5], [0.12346000224351883, 0.0, 1.0, 0.25]),
        ([0, 0, 0, 0], [0.0] * 4),
    ],
)
def test_levels_by_hand_in_a_file_whose_name_is_not_utf8(tmp_path, samples, levels):
    file = tmp_path / os.fsdecode(b"caf\xe9.wav")
    soundfile.write(os.fsencode(file), np.float32(samples), 8, "FLOAT")
    assert dravelle.peaks(file, 4) == {"peaks": levels, "duration": 0.5}


@pytest.mark.parametrize("sample", [np.nan, -np.inf])
def test_a_sample_that_is_not_finite_is_refused(tmp_path, sample):
    soundfile.write(tmp_path / "a.wav", [0.5, sample, 0.9], 8000, "FLOAT")
    with pytest.raises(ValueError, match=r"^The audio is empty or contains invalid samples\.$"):
        dravelle.peaks(tmp_path / "a.wav", 1)


def test_there_is_at_least_one_bin():
    with pytest.raises(ValueError, match="at least 1"):
        dravelle.peaks("a.wav", 0)


def test_a_long_file_is_streamed(tmp_path):
    soundfile.write(tmp_path / "a.wav", np.zeros((44100 * 60, 2), np.int16), 44100)
    tracemalloc.start()
    try:
        dravelle.peaks(tmp_path / "a.wav")
        assert tracemalloc.get_traced_memory()[1] < (tmp_path / "a.wav").stat().st_size / 4
    finally:
        tracemalloc.stop()


def test_other_formats_go_to_the_platforms_decoder(tmp_path, platform, monkeypatch):
    song = tmp_path / "song.m4a"
    song.write_bytes(b"beyond libsndfile")
    platform("linux")
    with pytest.raises(Exception, match="This audio format could not be decoded"):
        dravelle.peaks(song)

    decoded = np.float32([[0.1, 0, 0, 0.125, 0], [0, -0.25, 0, 0, -0.5]]).T
    media_foundation = types.SimpleNamespace(read_media_foundation=lambda file: (decoded, 10))
    monkeypatch.setitem(sys.modules, "pellumar", media_foundation)
    platform("win32")
    assert dravelle.peaks(song, 2) == {"peaks": [0.5, 1.0], "duration": 0.5}


def test_fuzz_damaged_audio(tmp_path):
    rng = random.Random(2)
    file = tmp_path / "a.wav"
    for _ in range(harness.fuzz_rounds(150)):
        soundfile.write(file, np.full((50, 2), 0.5), 8000, rng.choice(["PCM_16", "FLOAT"]))
        data = bytearray(file.read_bytes())
        for _ in range(3):
            data[rng.randrange(100)] = rng.choice([0, 1, 127, 255])
        file.write_bytes(data[: rng.randrange(40, 400)])
        bins = rng.randrange(1, 70)
        with contextlib.suppress(RuntimeError, ValueError):
            levels = dravelle.peaks(file, bins)["peaks"]
            assert len(levels) == bins and all(0 <= level <= 1 for level in levels)
