"""Stand-in for the application's engine module: its folders, the key of a song, stems, slash bass.

Writing a chart document imports this module, so nothing heavy may be imported at its top.
"""

import re
import statistics
from pathlib import Path
from typing import NamedTuple

from faltrune import PITCH_CLASS, combine_chord_timelines

__all__ = ["APP", "RUNTIME_ROOT", "combine_chord_timelines", "infer_key", "separate_stems"]

APP = Path(__file__).absolute().parent
RUNTIME_ROOT = APP

_ROW = re.compile(r"(\d{1,6}):(\d{2}(?:\.\d+)?)\s+(\S.*)")
_CHORD = re.compile(r"([A-G])([b#]?)([^/]*)")

# How strongly a triad, as (semitones above the tonic, quality), speaks for a key. The tonic leads,
# then the dominant and subdominant, the other diatonic chords, and last the common borrowed ones.
_MAJOR_FIT = {
    (0, "major"): 3.0,
    (7, "major"): 2.0,
    (5, "major"): 2.0,
    (9, "minor"): 1.7,
    (2, "minor"): 1.7,
    (4, "minor"): 1.5,
    (11, "diminished"): 1.2,
    (10, "major"): 0.6,
    (2, "major"): 0.5,
    (4, "major"): 0.5,
    (5, "minor"): 0.5,
}
_MINOR_FIT = {
    (0, "minor"): 3.0,
    (7, "major"): 2.0,
    (5, "minor"): 2.0,
    (8, "major"): 1.8,
    (3, "major"): 1.7,
    (10, "major"): 1.7,
    (7, "minor"): 1.6,
    (2, "diminished"): 1.2,
    (11, "diminished"): 1.0,
    (5, "major"): 0.6,
}
_FIT = {"major": _MAJOR_FIT, "minor": _MINOR_FIT}

# A key and its relative share their chords; where the song opens and closes tells them apart.
_OPENING_BONUS = 0.25
_CLOSING_BONUS = 0.2

# The keys that can be written with at most seven accidentals, the usual spelling first.
_TONIC_NAMES = {
    "major": "C Db/C# D Eb E F F#/Gb G Ab A Bb B/Cb",
    "minor": "C C# D Eb/D# E F F# G G#/Ab A Bb/A# B",
}


class _Chord(NamedTuple):
    root_name: str
    root: int  # pitch class
    quality: str
    seconds: float


def _quality(suffix: str) -> str:
    """The triad under a chord; suspended and power chords have no third and count as "open"."""
    if suffix.startswith(("dim", "°", "ø", "m7b5", "m7(b5")):
        return "diminished"
    if suffix.startswith("m") and not suffix.startswith("maj"):
        return "minor"
    return "open" if "sus" in suffix or suffix == "5" else "major"


def _sounding_chords(timeline: str) -> list[_Chord]:
    """The chords that last for some time, which leaves out the key row on top of a timeline."""
    lines = timeline.replace("♭", "b").replace("♯", "#").splitlines()
    rows = [(int(row[1]) * 60 + float(row[2]), row[3]) for row in map(_ROW.match, lines) if row]
    rows.sort(key=lambda row: row[0])
    lengths = [after[0] - row[0] for row, after in zip(rows, rows[1:], strict=False)]
    # A timeline does not say when the song ends, so its last chord gets a typical length.
    lengths.append(statistics.median([length for length in lengths if length > 0] or [1.0]))

    chords = []
    for (_, label), seconds in zip(rows, lengths, strict=False):
        if seconds > 0 and (parts := _CHORD.match(label)):
            letter, accidental, suffix = parts.groups()
            root = (PITCH_CLASS[letter] + {"#": 1, "b": -1, "": 0}[accidental]) % 12
            chords.append(_Chord(letter + accidental, root, _quality(suffix.strip()), seconds))
    return chords


def _key_score(chords: list[_Chord], tonic: int, mode: str) -> float:
    def fit(chord: _Chord) -> float:
        qualities = ("major", "minor") if chord.quality == "open" else (chord.quality,)
        return max(_FIT[mode].get(((chord.root - tonic) % 12, each), 0.0) for each in qualities)

    def is_tonic(chord: _Chord) -> bool:
        return chord.root == tonic and chord.quality in (mode, "open")

    total = sum(chord.seconds for chord in chords)
    mean_fit = sum(fit(chord) * chord.seconds for chord in chords) / total
    return mean_fit + _OPENING_BONUS * is_tonic(chords[0]) + _CLOSING_BONUS * is_tonic(chords[-1])


def infer_key(path: str | Path) -> str:
    """The key label ("F", "C#m") that best fits the chord timeline at `path`; "C" without chords.

    Each chord counts for as long as it sounds. Of two enharmonic keys, the one whose tonic the
    timeline itself spells is chosen, so that the key signature agrees with the chord symbols.
    """
    chords = _sounding_chords(Path(path).read_text(encoding="utf-8-sig"))
    if not chords:
        return "C"
    keys = [(tonic, mode) for mode in _FIT for tonic in range(12)]
    tonic, mode = max(keys, key=lambda key: _key_score(chords, *key))
    spellings = _TONIC_NAMES[mode].split()[tonic].split("/")
    name = next((chord.root_name for chord in chords if chord.root_name in spellings), spellings[0])
    return name + ("m" if mode == "minor" else "")


def separate_stems(audio: str | Path, out: str | Path) -> dict:
    """Separates `audio` below the folder `out` and returns the file of each stem by its name."""
    import ombrisk

    return ombrisk.separate_stems(audio, out, APP / "models" / "demucs")
