"""The chord model: a semitone filter bank, pooled for each segment and matched with templates."""

import numpy as np
import onnx

from . import vocabulary
from .graph import Graph, Tensor

SAMPLE_RATE = 22050
WINDOW_SAMPLES = 60 * SAMPLE_RATE
HOP = 512
FRAMES = 2584
SEGMENTS = 512  # a minute of half beats at the decoder's fastest tempo
WINDOWING = {
    "modelHopLengthInSamples": 50 * SAMPLE_RATE,
    "outputOverlapInFrames": 10 * SAMPLE_RATE // HOP,
}

DECIMATION = 4
PITCHES = np.arange(28, 96)  # MIDI: a bass guitar's low E up to 2 kHz
BASS_REGISTER = (22, 50)
CHORD_REGISTER = (48, 80)
FILTER_TAPS = 2048  # 0.37 s after decimation
FILTER_CYCLES = 34  # puts a Hann window's first null on the neighbouring semitone
# Semitones up to a note's third and fifth partials, and the share of it discounted there.
# Left in, a bass note's fifth partial turns a minor chord major.
OVERTONES = {19: 0.3, 28: 0.5}

ROOT_IN_BASS = 0.2  # similarity added when the bass plays nothing but the chord's root
NO_CHORD_SIMILARITY = 0.3
OPENING_FRAMES = 2 * SAMPLE_RATE // HOP


def _semitone_filters() -> np.ndarray:
    """(2 * pitches, 1, taps): the cosine filters, then the sine filters."""
    cycles_per_tap = 440 * 2 ** ((PITCHES[:, None] - 69) / 12) * DECIMATION / SAMPLE_RATE
    lengths = np.minimum(FILTER_CYCLES / cycles_per_tap, FILTER_TAPS)
    taps = np.arange(FILTER_TAPS) - FILTER_TAPS // 2
    windows = np.cos(np.pi * taps / lengths) ** 2 * (np.abs(taps) < lengths / 2)
    filters = windows / windows.sum(1, keepdims=True) * np.exp(2j * np.pi * cycles_per_tap * taps)
    return np.concatenate([filters.real, filters.imag])[:, None, :]


def _pitch_salience(audio: Tensor) -> Tensor:
    """(frames, pitches): how far each semitone stands above its neighbours, which drums do not."""
    low_pass = np.sinc(np.arange(-32, 33) / DECIMATION) * np.hanning(65) / DECIMATION
    audio = audio.reshape(1, 1, -1)
    audio = audio.apply("Conv", low_pass[None, None], strides=[DECIMATION], pads=[32, 32])
    bank = audio.apply(
        "Conv", _semitone_filters(), strides=[HOP // DECIMATION], pads=[FILTER_TAPS // 2] * 2
    )
    loudness = bank.reshape(2, -1).norm(0).sqrt().reshape(len(PITCHES), FRAMES).transpose()
    neighbours = np.abs(PITCHES[:, None] - PITCHES) <= 4
    peaks = (loudness - loudness @ (neighbours / neighbours.sum(0))).relu()
    overtones = sum(share * np.eye(len(PITCHES), k=up) for up, share in OVERTONES.items())
    return (peaks - peaks @ overtones).relu()


def _fold(low: int, high: int) -> np.ndarray:
    """(pitches, 12): sums a register into pitch classes, fading over an octave at both ends."""
    weights = np.interp(PITCHES, [low - 6, low + 6, high - 6, high + 6], [0, 1, 1, 0])
    return np.eye(12)[PITCHES % 12] * weights[:, None]


def _spans(starts: Tensor) -> Tensor:
    """(segments, frames): row n averages the frames from the n-th start up to the next."""
    number = starts.apply("Max", np.arange(FRAMES) == 0).cumsum()
    member = (1 - (number - np.arange(1, SEGMENTS + 1)[:, None]).abs()).relu()
    return member / member.sum().clip(1, FRAMES)


def _span_means(values: Tensor, starts: Tensor) -> Tensor:
    """Replaces each frame's values by their mean over the span that holds the frame."""
    spans = _spans(starts)
    return spans.apply("Sign").transpose() @ (spans @ values)


def _direction(chroma: Tensor) -> Tensor:
    """Rows at unit length, except that near silence stays near zero."""
    length = chroma.norm()
    return chroma / length.apply("Max", 0.15 * length.max(0) + 0.005)


def build() -> onnx.ModelProto:
    graph = Graph("chords")
    audio = graph.input("input", [1, WINDOW_SAMPLES])
    grid = graph.input("beats", [1, 2, FRAMES])
    segments = _spans(graph.input("segmentation", [1, FRAMES]))

    # An arpeggio spells its chord only over a beat or a bar, so a segment hears some of both.
    salience = _pitch_salience(audio)
    over_beat = _span_means(salience, grid.take(0, axis=1))
    over_bar = _span_means(salience, grid.take(1, axis=1))
    pooled = segments @ (0.3 * salience + 0.45 * over_beat + 0.25 * over_bar)

    chords = (
        _direction(pooled @ _fold(*CHORD_REGISTER)) @ vocabulary.chord_templates()
        + _direction(pooled @ _fold(*BASS_REGISTER)) @ (ROOT_IN_BASS * vocabulary.chord_roots())
        - vocabulary.chord_handicaps()
    )
    mask = segments.sum().apply("Round")
    classes = graph.node("Concat", NO_CHORD_SIMILARITY * mask, chords, axis=1)

    # Relative keys share their chords, and the opening one tends to be the tonic. The pipeline
    # drops the start of every window but the first, so only the song's own opening counts more.
    weight = segments @ (1 + 2 * (np.arange(FRAMES)[:, None] < OPENING_FRAMES))
    heard = (30 * classes).apply("Softmax").take(np.arange(len(vocabulary.CHORDS)) + 1, axis=1)
    keys = weight * (heard @ vocabulary.key_templates())

    return graph.finish(
        {
            "mask": (mask, [1, SEGMENTS]),
            "chord_type": (classes, [1, SEGMENTS, len(vocabulary.CHORDS) + 1]),
            "key": (keys, [1, SEGMENTS, len(vocabulary.KEYS)]),
        }
    )
