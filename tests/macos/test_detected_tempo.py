import math
import random

import pytest
from tamsorel import detected_tempo

import harness


def beats(*times):
    return {"beats": [{"t": time} for time in times]}


@pytest.mark.parametrize(
    ("metro", "bpm"),
    [
        (beats(0, 0.75, " 1.5 ", 4.5), 80.0),
        (beats(0.0, 0.5, 1.1), 109.09090909090908),
        (beats(2, 1, 1, 1, 2, math.inf, math.nan), 60.0),
        ({"initial": beats(0, 1), **beats(0, 2)}, 60.0),
        ({"initial": {}, **beats(0, 2)}, 120.0),
        ({**beats(1), "Tempo": [{"tempo": "90"}, {"tempo": 70}]}, 90.0),
        ({"initial": {"bpm": 96}, "Tempo": [{"tempo": 70}]}, 96.0),
        ({"initial": {"tempo": 100, "bpm": 96}, "Tempo": []}, 100.0),
        ({"bpm": 96, "Tempo": [{}]}, 96.0),
    ],
)
def test_tempo(metro, bpm):
    result = detected_tempo(metro=metro)
    assert (result, type(result)) == (bpm, float)


@pytest.mark.parametrize(
    ("metro", "error"),
    [
        ({"initial": None}, TypeError),
        ({"initial": []}, TypeError),
        ({"beats": {}}, TypeError),
        ({"beats": [0.5]}, TypeError),
        ({"beats": [{}]}, KeyError),
        (beats("soon"), ValueError),
        ({"Tempo": []}, IndexError),
        ({"tempo": None, "bpm": 96}, TypeError),
    ],
)
def test_malformed_documents(metro, error):
    with pytest.raises(error):
        detected_tempo(metro)


def test_fuzz_beat_times():
    rng = random.Random(12)
    times = [0, 1, -1, 1e308, -1e308, 5e-324, 10**400, math.nan, math.inf, "2", "", None, []]
    for _ in range(harness.fuzz_rounds(500)):
        try:
            bpm = detected_tempo(beats(*rng.choices(times, k=rng.randrange(5))))
        except (TypeError, ValueError, OverflowError):
            continue
        assert bpm >= 0
