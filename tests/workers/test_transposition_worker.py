import json

import numpy as np
import pytest
import soundfile

import harness

RATE = 8000


@pytest.fixture
def zerrowin(tmp_path):
    """Runs the worker beside a.wav, two seconds of concert A."""
    soundfile.write(
        tmp_path / "a.wav", np.sin(np.arange(2 * RATE) * 2 * np.pi * 440 / RATE) / 2, RATE
    )
    return lambda *arguments: harness.run_program("zerrowin", *arguments, cwd=tmp_path)


def semitones_from_a(file):
    samples, rate = soundfile.read(file)
    frequency = np.abs(np.fft.rfft(samples)).argmax() * rate / len(samples)
    return round(12 * np.log2(frequency / 440), 1)


@pytest.mark.torch
def test_a_batch_runs_in_order_up_to_its_first_failure(tmp_path, zerrowin):
    jobs = [("a", "b", 1.5), ("b", "c", 2), ("missing", "d", 1), ("a", "e", 1)]
    batch = [{"source": f"{s}.wav", "target": f"{t}.wav", "semitones": n} for s, t, n in jobs]
    result = zerrowin("--batch", json.dumps(batch), "a.wav", "ignored.wav", "1")
    assert (result.returncode, result.stdout) == (1, "")
    shifts = {file.stem: semitones_from_a(file) for file in tmp_path.iterdir()}
    assert shifts == {"a": 0, "b": 1.5, "c": 3.5}


@pytest.mark.torch
def test_an_empty_batch_text_means_the_single_job(tmp_path, zerrowin):
    result = zerrowin("--batch", "", "a.wav", "b.wav", "-3")
    assert (result.returncode, result.stdout) == (0, "")
    assert semitones_from_a(tmp_path / "b.wav") == -3


def test_a_batch_of_no_jobs_succeeds(zerrowin):
    assert zerrowin("--batch", "[]").returncode == 0


@pytest.mark.parametrize(
    ("batch", "error"),
    [
        ("{}", "must be a JSON array"),
        ('""', "must be a JSON array"),
        ("[", "JSONDecodeError"),
        ("[[]]", "must be a JSON object"),
        ('[{"source": "a.wav", "semitones": 1}]', "KeyError: 'target'"),
    ],
)
def test_a_malformed_batch_fails(zerrowin, batch, error):
    result = zerrowin("--batch", batch)
    assert (result.returncode, result.stdout) == (1, "")
    assert error in result.stderr
