"""Transposition costs about the same for every shift, and a long file stays small in memory."""

import measure  # isort: skip

import tempfile
from functools import partial
from pathlib import Path

import numpy as np
import ombrisk
import soundfile

SECONDS = 25  # one whole block and part of a second one
SHIFTS = [*range(-12, 13), 0.37]


def main():
    report = measure.Report()
    with tempfile.TemporaryDirectory() as folder:
        source, target = Path(folder, "song.wav"), Path(folder, "shifted.wav")
        for rate in (44100, 48000):
            samples = np.random.default_rng(0).uniform(-0.3, 0.3, (SECONDS * rate, 2))
            soundfile.write(source, samples, rate)
            shift = partial(ombrisk.pitch_audio, source, target)
            whole_tone = measure.best_time(partial(shift, 2))
            times = {n: measure.best_time(partial(shift, n), repeats=1) for n in SHIFTS}
            # One run each finds the candidates; only those are worth timing with care.
            for n in sorted(times, key=times.get)[-3:]:
                times[n] = min(times[n], measure.best_time(partial(shift, n), repeats=2))
            slowest = max(times, key=times.get)
            name = f"pitch, {rate} Hz: slowest shift ({slowest:+}) against +2"
            report.at_most(name, times[slowest] / whole_tone, 3)
    name = f"pitch: peak memory, {SECONDS} s of stereo"
    report.at_most(name, measure.peak_memory_gb(), 1.5, unit=" GB")
    report.finish()


if __name__ == "__main__":
    main()
