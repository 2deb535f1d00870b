"""The waveform of a four-minute 16-bit stereo WAV, against the same steps in NumPy."""

import sys
import tempfile
from pathlib import Path

import measure  # isort: skip
import dravelle
import numpy as np
import soundfile

sys.path.insert(0, str(Path(__file__).parents[1] / "tests"))
from references.peaks_reference import reference_peaks  # noqa: E402

RATE = 44100
SECONDS = 240


def main():
    noise = np.random.default_rng(0).integers(-32768, 32768, (SECONDS * RATE, 2), np.int16)
    with tempfile.TemporaryDirectory() as folder:
        song = Path(folder) / "song.wav"
        soundfile.write(song, noise, RATE, "PCM_16")
        if dravelle.peaks(song) != reference_peaks(song):
            sys.exit("peaks differs from the NumPy version")
        numpy_time = measure.best_time(lambda: reference_peaks(song), repeats=7)
        own_time = measure.best_time(lambda: dravelle.peaks(song), repeats=7)

    report = measure.Report()
    name = f"peaks against NumPy ({own_time * 1e3:.0f} ms, {numpy_time * 1e3:.0f} ms)"
    report.at_least(name, numpy_time / own_time, 2.5)
    report.finish()


if __name__ == "__main__":
    main()
