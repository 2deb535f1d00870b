"""The waveform envelope in plain NumPy: what `dravelle.peaks` must equal, and outrun."""

import numpy as np
import soundfile


def reference_peaks(file, bins=32000):
    values = np.zeros(bins, np.float32)
    with soundfile.SoundFile(file) as stream:
        size = max(stream.frames // bins, 1)
        duration = stream.frames / stream.samplerate
        cursor = 0
        while len(block := stream.read(131072, dtype="float32", always_2d=True)):
            first, last = (min(f // size, bins - 1) for f in (cursor, cursor + len(block) - 1))
            starts = np.maximum(np.arange(first, last + 1) * size - cursor, 0)
            levels = np.maximum.reduceat(np.abs(block).ravel(), starts * stream.channels)
            values[first : last + 1] = np.maximum(values[first : last + 1], levels)
            cursor += len(block)
    if values.max() > 0:
        values /= values.max()
    return {"peaks": values.round(5).tolist(), "duration": duration}
