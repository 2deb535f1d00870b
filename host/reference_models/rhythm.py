"""The rhythm model: accents, the tempo and meter at which they repeat, and combs for the phase.

Curves are (1, frames), at 100 frames a second. One tempo and one meter are chosen for a window;
the combs' teeth widen with distance, which lets the tempo drift inside it.
"""

import numpy as np
import onnx

from .graph import Graph, Tensor

FRAMES = 4096
BANDS = 128
CHANNELS = 131
FRAMES_PER_MINUTE = 6000
TEMPO_CLASSES = 251
METER_CLASSES = 13

CANDIDATES = [(bpm, meter) for meter in (4, 3) for bpm in range(56, 191)]
USUAL_BPM = 120
LONGEST_LAG = 1000  # frames: two slow bars
LAGS = np.arange(-LONGEST_LAG, LONGEST_LAG + 1)
BASS_HERTZ = 150
DRIFT = 0.015  # relative tempo deviation that a comb's teeth allow for


def _band_hertz() -> np.ndarray:
    """The centres of the input's mel bands: linear up to 1 kHz, logarithmic above."""
    step = np.log(6.4) / 27
    mel = np.linspace(27.5 * 0.015, 15 + np.log(16) / step, BANDS + 2)[1:-1]
    return np.where(mel < 15, mel / 0.015, 1000 * np.exp((mel - 15) * step))


def _bell(width: int) -> np.ndarray:
    window = np.hanning(width + 2)[1:-1]
    return window / window.sum()


def _standardised(curve: Tensor) -> Tensor:
    """Centred on its surroundings and scaled by them, so that a quiet verse counts as a chorus."""
    centred = curve - curve.slide(_bell(401))
    power = centred.square().slide(_bell(801))
    return centred / (power + 0.05 * power.max() + 1e-8).sqrt()


def _onset_strength(mel: Tensor, highest_hertz: float) -> Tensor:
    """The rise in level of (bands, frames), summed over the bands up to a frequency."""
    return _standardised((_band_hertz()[None] < highest_hertz) @ mel.slide([-1, 0, 0, 1, 0]).relu())


def _harmonic_change(mel: Tensor) -> Tensor:
    """How the next second's spectral peaks differ from the last second's, above the bass."""
    bands = np.flatnonzero((_band_hertz() > BASS_HERTZ) & (_band_hertz() < 1500))
    level = (1 + 30 * mel.take(bands, axis=0)).apply("Log")
    peaks = (level - level.transpose().slide(np.ones(5) / 5).transpose()).relu()
    ahead = np.concatenate([np.zeros(120), np.linspace(1, 0.3, 121)])
    after, before = peaks.slide(ahead), peaks.slide(ahead[::-1])
    floor = 0.05 * after.norm(0).max() + 1e-3
    difference = after / (after.norm(0) + floor) - before / (before.norm(0) + floor)
    return _standardised(difference.square().sum(0))


def _autocorrelation(curve: Tensor) -> Tensor:
    """(1, lags from 0 to the longest), 1 at lag 0."""
    signal = curve.reshape(1, 1, FRAMES)
    products = signal.apply("Conv", signal, pads=[0, LONGEST_LAG]).reshape(1, -1)
    return products / (products.max() + 1e-6)


def _readers(lags: np.ndarray) -> np.ndarray:
    """(lags, candidates): reads an autocorrelation around each candidate's lag."""
    distance = np.arange(LONGEST_LAG + 1)[:, None] - lags
    weights = np.exp(-0.5 * (distance / (0.6 + 0.004 * lags)) ** 2)
    return weights / weights.sum(0)


def _tempo_and_meter(onsets: Tensor, bar_accents: Tensor, change: Tensor) -> Tensor:
    """(1, candidates): 1 at the best one.

    Onsets should repeat at the beat, its half and its multiples; bass and harmony at the bar.
    Half and double time often fit as well. Chords that keep changing in mid-bar speak against the
    slower one, and otherwise the more usual tempo wins.
    """
    bpm, meter = np.array(CANDIDATES).T
    beat = FRAMES_PER_MINUTE / bpm
    bar = meter * beat
    pulse = _readers(beat) + 0.25 * (_readers(beat / 2) + _readers(2 * beat)) + 0.75 * _readers(bar)
    harmony = _readers(bar) + 0.5 * _readers(2 * bar)
    prior = -0.8 * np.log2(bpm / USUAL_BPM) ** 2
    scores = _autocorrelation(onsets) @ pulse + _autocorrelation(bar_accents) @ harmony + prior
    mid_bar_changes = (_autocorrelation(change) @ _readers(bar / 2)).relu()
    return (scores - 0.4 * mid_bar_changes).apply("Hardmax")


def _comb(curve: Tensor, period: Tensor, reach: float) -> Tensor:
    """The mean of a curve at whole periods from each frame, fading over `reach` periods."""
    turns = LAGS / period
    off_tooth = (turns - turns.apply("Round")) * period
    width = 1 + DRIFT * np.abs(LAGS)
    teeth = (-0.5 * ((off_tooth / width).square() + (turns / reach).square())).exp() / width
    return curve.slide(teeth / teeth.sum(), len(LAGS))


def _share(weights: Tensor, span: Tensor) -> Tensor:
    """Each frame's share of the weight in the `span` frames around it."""
    box = (span / 2 + 0.5 - np.abs(LAGS)).clip(0, 1)
    return weights / (weights.slide(box, len(LAGS)) + 1e-12)


def build() -> onnx.ModelProto:
    graph = Graph("rhythm")
    features = graph.input("input_melspec", [1, FRAMES, CHANNELS])
    mel = features.reshape(FRAMES, CHANNELS).take(np.arange(BANDS), axis=1).transpose()
    onsets = _onset_strength(mel, 16000)
    bass = _onset_strength(mel, BASS_HERTZ)
    change = _harmonic_change(mel)
    bar_accents = change + 1.5 * bass.slide(_bell(15))

    choice = _tempo_and_meter(_standardised(onsets.slide(_bell(5))), bar_accents, change)
    bpm, meter = np.array(CANDIDATES).T
    beat_period = choice @ (FRAMES_PER_MINUTE / bpm[:, None])
    bar_period = beat_period * (choice @ meter[:, None])

    # Off-beats can be as loud as beats, but the bass and the chords seldom move on them.
    beat_accents = onsets + 0.7 * bass + 0.7 * change * onsets.relu()
    pulse = _standardised(_comb(beat_accents, beat_period, reach=4))
    beats = _share((3 * pulse.clip(-8, 8)).exp(), beat_period)
    beats = beats.slide([0.5, 1, 1, 1, 0.5]).clip(0.01, 0.95)

    stress = _comb(bar_accents, bar_period, reach=2)
    first = _share(beats.square() * (4 * stress.clip(-5, 5)).exp(), bar_period)
    first = first.slide(np.ones(15)).clip(0.05, 0.95)

    every_frame = np.ones((FRAMES, 1))
    tempo_head = every_frame * (choice @ np.eye(TEMPO_CLASSES)[bpm])
    meter_head = every_frame * (choice @ np.eye(METER_CLASSES)[meter])
    return graph.finish(
        {
            "output_beats": (beats, [1, FRAMES, 1]),
            "output_downbeats": (beats * first, [1, FRAMES, 1]),
            "output_beats_no_downbeats": (beats * (1 - first), [1, FRAMES, 1]),
            "output_tempo": (tempo_head, [1, FRAMES, TEMPO_CLASSES]),
            "output_bpb": (meter_head, [1, FRAMES, METER_CLASSES]),
        }
    )
