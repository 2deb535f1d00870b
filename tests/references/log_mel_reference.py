"""The log-mel features in vectorised NumPy: the yardstick for gessamir's answers and speed."""

import numpy as np
from scipy.fft import rfft


def filter_bank():
    step = np.log(6.4) / 27
    mel = np.linspace(27.5 / (200 / 3), 15 + np.log(16) / step, 130)
    hz = np.where(mel < 15, mel * (200 / 3), 1000 * np.exp((mel - 15) * step))[:, None]
    bins = np.arange(1024) * 44100 / 2048
    low, centre, high = hz[:-2], hz[1:-1], hz[2:]
    triangles = np.minimum((bins - low) / (centre - low), (high - bins) / (high - centre))
    return (np.maximum(triangles, 0) * (2 / (high - low))).astype(np.float32)


def rhythm_features(samples):
    samples = np.asarray(samples, np.float32)
    assert np.isfinite(samples).all()
    count = len(samples) // 441 + 1
    frames = np.lib.stride_tricks.sliding_window_view(np.pad(samples, (1024, 2048)), 2048)
    frames = frames[::441][:count]
    window = np.hanning(2049)[:-1].astype(np.float32)
    weights = filter_bank()
    features = np.empty((count, 128), np.float32)
    for start in range(0, count, 512):
        power = np.abs(rfft(frames[start : start + 512] * window))[:, :1024] ** 2
        features[start : start + 512] = np.log1p(power @ weights.T)
    return features
