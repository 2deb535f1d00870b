import random

import numpy as np
import pytest
from pipeline_support import pipeline_with

import harness

RATE = 22050
CONFIG = {
    "modelHopLengthInSamples": 50 * RATE,
    "outputOverlapInFrames": 430,
    "keyLookupTable": {"0": "C", "1": "F"},
    "chordTransitions": np.zeros((4, 4)).tolist(),
    "transitionWeight": 1,
    "chordLookupTable": {"1": "0::0:", "2": "9:m:9:", "3": "10::10:"},
    "keyToScaleLookupTable": {"C": "Sharp", "F": "Flat"},
    "scaleLookupTable": {
        "Sharp": {"0": "C", "9": "A", "10": "A#"},
        "Flat": {"0": "C", "9": "A", "10": "Bb"},
    },
}
NAMES = ["No Chord", "C", "Am", "A#"]


def network(inputs):
    """Scores one row for each marked segment. The audio's sample value is the chord's class."""
    starts = np.flatnonzero(inputs["segmentation"][0])
    heard = inputs["input"][0, np.minimum((starts + 2) * 512, 60 * RATE - 1)].astype(int)
    return {
        "mask": np.ones((1, len(starts)), np.float32),
        "chord_type": np.eye(4, dtype=np.float32)[None, heard],
        "key": np.ones((1, len(starts), 2), np.float32),
    }


def song(seconds, changes=()):
    samples = np.zeros(round(seconds * RATE), np.float32)
    for time, chord_class in changes:
        samples[round(time * RATE) :] = chord_class
    return samples


def grid(beats):
    return {"beats": [{"t": t} for t in beats], "downbeats": [{"t": t} for t in beats[::4]]}


def harmony(samples, beats, predict=network, **config):
    return pipeline_with(chords=predict)._harmony(samples, grid(list(beats)), CONFIG | config)


def test_timeline_has_the_key_and_then_each_change():
    samples = song(130, [(0.5, 1), (7.5, 2), (75.25, 1), (100, 3)])
    assert harmony(samples, np.arange(0.5, 130, 0.5)) == (
        "00:00.00  C\n00:00.00  No Chord\n00:00.50  C\n00:07.50  Am\n01:15.25  C\n01:40.00  A#\n"
    )


# Half a frame is 0.011610 s: up to there a position shares the mark of the window's start.
@pytest.mark.parametrize("phase", [0, 1e-8, 0.004, 0.0116, 0.01162, 0.1, 0.2384, 0.246])
def test_chords_stay_on_their_half_beats_wherever_a_window_starts(phase):
    times = np.arange(phase, 125, 0.25)
    changes = [(time, 1 + i % 3) for i, time in enumerate(times)]
    samples = np.zeros(126 * RATE, np.float32)
    for time, chord_class in changes:
        samples[round(time * RATE) :][:RATE] = chord_class

    rows = harmony(samples, times[::2]).splitlines()[1:]
    if phase > 0.01161:
        assert rows.pop(0).startswith("00:00.00")
    found = {round(int(row[:2]) * 60 + float(row[3:8]), 2): row[10:] for row in rows}
    expected = {round(time, 2): NAMES[chord_class] for time, chord_class in changes[1:-1]}
    assert {time: found.get(time) for time in expected} == expected


@pytest.mark.parametrize(
    ("length", "handovers"),
    [(60 * RATE, []), (60 * RATE + 1, ["00:55.00"]), (111 * RATE, ["00:55.00", "01:45.00"])],
)
def test_windows_hand_over_in_the_middle_of_their_overlap(length, handovers):
    runs = []

    def one_chord_a_window(inputs):
        runs.append(len(runs) + 1)
        return network(inputs | {"input": np.full_like(inputs["input"], runs[-1])})

    timeline = harmony(np.zeros(length, np.float32), np.arange(0, 111, 0.5), one_chord_a_window)
    assert [row[:8] for row in timeline.splitlines()[2:]] == handovers
    assert len(runs) == len(handovers) + 1


def test_key_is_summed_over_unmasked_rows_and_spells_the_chords():
    def predict(inputs):
        keys = np.array([[[3, 0], [0, 2], [0, 2], [9, 0], [9, 0]]], np.float32)
        return network(inputs) | {"mask": np.array([[1, 1, 1.5, 0, 0]]), "key": keys}

    timeline = harmony(song(3, [(0, 3), (1.5, 1)]), [0, 1, 2], predict)
    assert timeline == "00:00.00  F\n00:00.00  Bb\n"


def test_song_without_beats_gets_one_chord():
    assert harmony(song(5, [(0, 2)]), []) == "00:00.00  C\n00:00.00  Am\n"


@pytest.mark.parametrize(
    ("seconds", "outputs", "config", "error", "message"),
    [
        (0, {}, {}, ValueError, "Audio did not contain enough beat segments"),
        (2, {"mask": np.zeros((1, 3))}, {}, ValueError, "enough beat segments"),
        (2, {}, {"modelHopLengthInSamples": -1}, ValueError, "enough beat segments"),
        (2, {}, {"modelHopLengthInSamples": 0}, ValueError, "must not be zero"),
        (2, {}, {"keyLookupTable": {}}, KeyError, "0"),
        (2, {"key": np.ones((1, 2, 2))}, {}, IndexError, "fewer rows"),
    ],
)
def test_unusable_input_is_an_error(seconds, outputs, config, error, message):
    with pytest.raises(error, match=message):
        harmony(song(seconds), [0, 1], lambda inputs: network(inputs) | outputs, **config)


def test_fuzz_bad_grids_and_descriptions_give_an_error_or_a_timeline():
    rng = random.Random(2)
    odd = [np.nan, np.inf, -np.inf, 1e308, -1e308, 2**63 - 1, 2**70, -1, 0, "x", None]
    samples = song(61, [(0, 1)])
    outcomes = set()

    def sometimes_odd(usual):
        return rng.choice(odd) if rng.random() < 0.15 else usual

    for _ in range(harness.fuzz_rounds(150)):
        beats = [sometimes_odd(t) for t in sorted(rng.uniform(-5, 70) for _ in range(4))]
        framing = ("modelHopLengthInSamples", "outputOverlapInFrames")
        config = {name: sometimes_odd(CONFIG[name]) for name in framing}
        mask = {"mask": np.array([sometimes_odd(5)])}
        try:
            timeline = harmony(samples, beats, lambda x, mask=mask: network(x) | mask, **config)
        except (ValueError, TypeError, OverflowError, IndexError):
            outcomes.add("error")
        else:
            outcomes.add("timeline")
            assert timeline.startswith("00:00.00  C\n00:")
    assert outcomes == {"error", "timeline"}
