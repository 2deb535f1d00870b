"""From chord scores to chord classes, and from classes to labels."""

import contextlib

import brathmor
import numpy as np
import pytest

import harness
from references import chord_path_reference as reference

VOCABULARY = {
    "chordLookupTable": {
        "1": "1::1:",
        "2": "1:m7:1:b5",
        "3": "1:m:8:",
        "4": "1:Δ:8: ",
        "5": "1::01:",
        "6": "1:m:1",
        "7": "1:m:1::",
        "8": "1::12:",
    },
    "keyToScaleLookupTable": {"C": "Sharp", "H": "German"},
    "scaleLookupTable": {
        "Sharp": {"1": "C#", "01": "C#", "8": "G#"},
        "Flat": {"1": "Db", "8": "Ab"},
    },
}


def decoder(transitions, weight=1.0):
    return {"chordTransitions": transitions, "transitionWeight": weight}


@pytest.mark.parametrize(("weight", "path"), [(0, [0, 1, 0]), (1, [0, 0, 0])])
def test_transitions_smooth_over_a_passing_chord(weight, path):
    config = decoder([[0, -1], [-1, 0]], weight)
    result = brathmor.chord_path(rows=[[3, 0], [0, 1], [3, 0]], config=config)
    np.testing.assert_array_equal(result, np.int32(path), strict=True)


def test_no_rows_need_no_decoder():
    for rows in [[], np.zeros((0, 5))]:
        np.testing.assert_array_equal(brathmor.chord_path(rows, {}), np.int32([]), strict=True)


@pytest.mark.parametrize("kind", ["smooth", "tied", "peaked", "forbidden", "coarse"])
def test_path_matches_the_reference(kind):
    rng = np.random.default_rng(1)
    for _ in range(60):
        count, classes = rng.integers(1, 40, 2)
        rows, transitions = rng.normal(size=(count, classes)), rng.normal(size=(classes, classes))
        if kind == "tied":
            rows, transitions = rows.round(), transitions.round()
        elif kind == "peaked":
            rows, transitions = rows * 8, transitions + 6 * np.eye(classes)
        elif kind == "forbidden":
            transitions[rng.random(transitions.shape) < 0.6] = -np.inf
        elif kind == "coarse":  # totals so large that rounding makes the ties
            rows += 1e6
        config = decoder(transitions.tolist(), rng.choice([0.3, 1, 2]))
        assert np.array_equal(brathmor.chord_path(rows, config), reference.chord_path(rows, config))


@pytest.mark.parametrize(
    ("rows", "config", "error"),
    [
        ([[0]], {"transitionWeight": 1}, KeyError),
        ([[0]], {"chordTransitions": [[0]]}, KeyError),
        ([[0]], decoder([[0]], None), TypeError),
        ([[0, 0]], decoder([[0, 0]]), ValueError),
        ([[0, 0]], decoder([[0], [0]]), ValueError),
        ([[0, 0]], decoder([0, 0]), ValueError),
        ([0, 0], decoder(np.eye(2)), ValueError),
        (0, decoder([[0]]), ValueError),
        ([[]], decoder(np.eye(0)), ValueError),
        ([[0, np.nan]], decoder(np.eye(2)), ValueError),
        ([[0]], decoder([[0]], np.nan), ValueError),
    ],
)
def test_malformed_scores_and_decoders_are_refused(rows, config, error):
    with pytest.raises(error):
        brathmor.chord_path(rows, config)


@pytest.mark.parametrize(
    ("class_id", "key", "label"),
    [
        (1, "C", "C#"),
        (np.int32(2), "unlisted", "Dbm7(b5)"),
        (3, "C", "C#m/G#"),
        (4, None, "DbΔ( )/Ab"),
        (5, "C", "C#/C#"),
    ],
)
def test_labels_are_spelled_for_the_key(class_id, key, label):
    assert brathmor.chord_name(class_id=class_id, config=VOCABULARY, key=key) == label


def test_naming_defaults():
    assert brathmor.chord_name(0, {}) == "No Chord"
    assert brathmor.chord_name(1, VOCABULARY) == "C#"


@pytest.mark.parametrize(
    ("class_id", "key", "error", "text"),
    [
        (-1, "C", KeyError, "'-1'"),
        (6, "C", ValueError, "1:m:1"),
        (7, "C", ValueError, "1:m:1::"),
        (8, "C", KeyError, "'12'"),
        (1, "H", KeyError, "'German'"),
    ],
)
def test_gaps_in_the_vocabulary_are_named(class_id, key, error, text):
    with pytest.raises(error, match=text):
        brathmor.chord_name(class_id, VOCABULARY, key)


def test_fuzz_chord_decoding():
    rng = np.random.default_rng(9)
    extremes = [0, 1, -1, 3e38, -3e38, np.inf, -np.inf]
    for _ in range(harness.fuzz_rounds(400)):
        count, classes = rng.integers(7, size=2)
        rows = rng.choice(extremes, (count, classes))
        transitions = rng.choice(extremes, (classes, rng.choice([classes, 3])))
        with contextlib.suppress(ValueError):
            path = brathmor.chord_path(rows, decoder(transitions, rng.choice(extremes)))
            assert len(path) == count and all(0 <= chord < classes for chord in path)

        entry = "".join(["1", ":", ":", "\ud800", "\0"][i] for i in rng.integers(5, size=count))
        with contextlib.suppress(ValueError, KeyError):
            label = brathmor.chord_name(1, VOCABULARY | {"chordLookupTable": {"1": entry}})
            assert label.startswith("C#")
