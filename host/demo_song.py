"""A short song with known content, synthesised from sine waves and noise."""

from collections.abc import Sequence
from dataclasses import dataclass
from pathlib import Path

import numpy as np
import soundfile

SAMPLE_RATE = 44100
NATURALS = {"C": 0, "D": 2, "E": 4, "F": 5, "G": 7, "A": 9, "B": 11}
INTERVALS = {
    "": (0, 4, 7),
    "m": (0, 3, 7),
    "7": (0, 4, 7, 10),
    "maj7": (0, 4, 7, 11),
    "m7": (0, 3, 7, 10),
    "dim": (0, 3, 6),
}


@dataclass(frozen=True)
class Song:
    """What a perfect analysis would find. Times are seconds."""

    path: Path
    bpm: float
    beats_per_bar: int
    duration: float
    beats: list[float]
    downbeats: list[float]
    chords: list[str]  # one label for each downbeat

    @property
    def meter(self) -> str:
        return f"{self.beats_per_bar}/4"


def split_note(label: str) -> tuple[int, str]:
    """The pitch class that opens a label and the text after it: "Bbm7" gives (10, "m7")."""
    accidental = {"#": 1, "b": -1}.get(label[1:2], 0)
    return (NATURALS[label[0]] + accidental) % 12, label[1 + abs(accidental) :]


def _voicing(label: str) -> tuple[int, list[int]]:
    """MIDI pitches of the bass note and of the close chord around middle C."""
    chord, _, slash = label.partition("/")
    root, quality = split_note(chord)
    bass = split_note(slash)[0] if slash else root
    return 36 + bass, [57 + (root + step - 57) % 12 for step in INTERVALS[quality]]


def _times(seconds: float) -> np.ndarray:
    return np.arange(round(seconds * SAMPLE_RATE)) / SAMPLE_RATE


def _pluck(pitch: int, seconds: float) -> np.ndarray:
    t = _times(seconds)
    hertz = 440 * 2 ** ((pitch - 69) / 12)
    partials = sum(np.sin(2 * np.pi * hertz * n * t) / n**1.5 for n in range(1, 5))
    click_free = np.minimum(1, np.minimum(t / 0.005, (seconds - t) / 0.02))
    return partials * np.exp(-2.5 * t) * click_free


def _bar(label: str, beat_seconds: float, beats_per_bar: int) -> np.ndarray:
    """A held bass note, the chord on every beat, kick and snare, and a hi-hat in eighths."""
    t = _times(0.12)
    noise = np.random.default_rng(0).uniform(-1, 1, len(t))
    kick = np.sin(2 * np.pi * (50 * t + 2 * (1 - np.exp(-40 * t)))) * np.exp(-35 * t)
    snare = noise * np.exp(-40 * t)
    hi_hat = np.diff(noise, prepend=0) * np.exp(-120 * t)
    bass, pitches = _voicing(label)
    chord = sum(_pluck(pitch, beat_seconds) for pitch in pitches)

    bar = 0.22 * _pluck(bass, beats_per_bar * beat_seconds)

    def play(sound: np.ndarray, beat: float) -> None:
        rest = bar[round(beat * beat_seconds * SAMPLE_RATE) :][: len(sound)]
        rest += sound[: len(rest)]

    for beat in range(beats_per_bar):
        play(chord * (0.09 if beat == 0 else 0.06), beat)
        play(0.25 * kick if beat in (0, beats_per_bar / 2) else 0.12 * snare, beat)
        play(0.03 * hi_hat, beat)
        play(0.02 * hi_hat, beat + 0.5)
    return bar


def synthesize(
    path: Path | str,
    bpm: float = 112,
    beats_per_bar: int = 4,
    chords: Sequence[str] = ("C", "Am", "F", "G"),
    bars: int = 12,
) -> Song:
    """Writes a mono song that starts on a downbeat at 0 s; the suffix of `path` picks the format.

    `chords` holds one label a bar ("F#m", "Bb7", "C/E") and is repeated to fill `bars`.
    """
    beat_seconds = 60 / bpm
    labels = [chords[bar % len(chords)] for bar in range(bars)]
    sounds = {label: _bar(label, beat_seconds, beats_per_bar) for label in set(labels)}
    samples = np.concatenate([sounds[label] for label in labels])
    with soundfile.SoundFile(path, "w", SAMPLE_RATE, 1) as file:
        # The Vorbis encoder keeps a whole write on the stack, so it is fed a second at a time.
        for start in range(0, len(samples), SAMPLE_RATE):
            file.write(samples[start : start + SAMPLE_RATE])
    beats = [beat * beat_seconds for beat in range(bars * beats_per_bar)]
    duration = len(samples) / SAMPLE_RATE
    return Song(Path(path), bpm, beats_per_bar, duration, beats, beats[::beats_per_bar], labels)
