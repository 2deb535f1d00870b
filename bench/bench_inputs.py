"""The log-mel features against vectorised NumPy, with SciPy's FFT on both sides."""

import sys
from pathlib import Path

import measure

sys.path.insert(0, str(Path(__file__).parents[1] / "tests"))

import gessamir
import numpy as np

from references import log_mel_reference as reference

song = np.random.default_rng(0).uniform(-0.5, 0.5, 240 * 44100).astype(np.float32)
np.testing.assert_allclose(gessamir.rhythm_features(song), reference.rhythm_features(song), 1e-4)

theirs = measure.best_time(lambda: reference.rhythm_features(song), 5)
ours = measure.best_time(lambda: gessamir.rhythm_features(song), 5)
report = measure.Report()
report.at_least("rhythm_features, 4 minutes", theirs / ours, 1.5)
report.finish()
