"""The chord path against vectorised NumPy."""

import sys
from pathlib import Path

import measure

sys.path.insert(0, str(Path(__file__).parents[1] / "tests"))

import brathmor
import numpy as np

from references import chord_path_reference as reference

POSITIONS, CLASSES = 1000, 400


def speed_up(rows, transitions):
    config = {"chordTransitions": transitions.tolist(), "transitionWeight": 0.8}
    rows = rows.astype(np.float32)
    assert np.array_equal(brathmor.chord_path(rows, config), reference.chord_path(rows, config))
    theirs = measure.best_time(lambda: reference.chord_path(rows, config), 9)
    return theirs / measure.best_time(lambda: brathmor.chord_path(rows, config), 9)


rng = np.random.default_rng(0)
noise = rng.normal(size=(POSITIONS, CLASSES))
changes = rng.normal(size=(CLASSES, CLASSES))
played = np.eye(CLASSES)[rng.integers(CLASSES, size=POSITIONS // 8).repeat(8)]

report = measure.Report()
song = speed_up(noise + 10 * played, changes + 6 * np.eye(CLASSES))
report.at_least("chord_path, 1000 x 400, a chord a bar", song, 3)
# With no clear chord, no class can be ruled out early: the slowest case.
report.at_least("chord_path, 1000 x 400, noise", speed_up(noise, changes), 3)
report.finish()
