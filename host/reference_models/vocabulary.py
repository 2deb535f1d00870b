"""The chord and key classes, their templates, and the tables that name them."""

import numpy as np

FLAT_NAMES = ["C", "Db", "D", "Eb", "E", "F", "Gb", "G", "Ab", "A", "Bb", "B"]
SHARP_NAMES = ["C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"]
# Keys with few accidentals borrow from both sides: Bb and F# are both at home in C.
MIXED_NAMES = ["C", "C#", "D", "Eb", "E", "F", "F#", "G", "Ab", "A", "Bb", "B"]

MAJOR_KEYS = ["C", "Db", "D", "Eb", "E", "F", "F#", "G", "Ab", "A", "Bb", "B"]
MINOR_KEYS = ["Cm", "C#m", "Dm", "Ebm", "Em", "Fm", "F#m", "Gm", "G#m", "Am", "Bbm", "Bm"]
KEYS = MAJOR_KEYS + MINOR_KEYS
KEYS_BY_SCALE = {
    "Sharp": ["A", "E", "B", "F#", "Am", "Em", "Bm", "F#m", "C#m", "G#m"],
    "Mixed": ["C", "G", "D", "Dm", "Gm"],
    "Flat": ["F", "Bb", "Eb", "Ab", "Db", "Cm", "Fm", "Bbm", "Ebm"],
}

# Semitones above the root, and the lead in similarity that the quality needs over a plain triad,
# since overtones and passing notes suggest sevenths that nobody played.
QUALITIES = {
    "": ((0, 4, 7), 0.0),
    "m": ((0, 3, 7), 0.0),
    "7": ((0, 4, 7, 10), 0.04),
    "maj7": ((0, 4, 7, 11), 0.06),
    "m7": ((0, 3, 7, 10), 0.04),
    "dim": ((0, 3, 6), 0.05),
}
# Class 0 is "no chord"; class n is CHORDS[n - 1].
CHORDS = [(root, quality) for quality in QUALITIES for root in range(12)]

# How strongly a triad, as (semitones above the tonic, minor), speaks for a key.
MAJOR_HARMONY = {(0, 0): 1.0, (7, 0): 0.7, (5, 0): 0.65, (9, 1): 0.5, (2, 1): 0.5, (4, 1): 0.45}
MINOR_HARMONY = {
    (0, 1): 1.05, (7, 0): 0.65, (5, 1): 0.6, (7, 1): 0.55, (8, 0): 0.55, (10, 0): 0.5, (3, 0): 0.5,
}  # fmt: skip

CHANGE_COST = 0.35  # in similarity summed over half beats


def chord_templates() -> np.ndarray:
    """(12, chords): the pitch classes of each chord with their overtones, at unit length."""
    templates = np.zeros((12, len(CHORDS)))
    for column, (root, quality) in enumerate(CHORDS):
        for step in QUALITIES[quality][0]:
            templates[(root + step) % 12, column] += 1
            templates[(root + step + 7) % 12, column] += 0.2  # the third partial
    return templates / np.linalg.norm(templates, axis=0)


def chord_roots() -> np.ndarray:
    """(12, chords): 1 at each chord's root."""
    return np.eye(12)[:, [root for root, _ in CHORDS]]


def chord_handicaps() -> np.ndarray:
    return np.array([QUALITIES[quality][1] for _, quality in CHORDS])


def key_templates() -> np.ndarray:
    """(chords, keys): the vote of each chord for each key."""
    votes = np.zeros((len(CHORDS), len(KEYS)))
    for row, (root, quality) in enumerate(CHORDS):
        steps = QUALITIES[quality][0]
        if 7 not in steps:
            continue
        for column in range(len(KEYS)):
            harmony = MAJOR_HARMONY if column < 12 else MINOR_HARMONY
            votes[row, column] = harmony.get(((root - column) % 12, 3 in steps), 0)
    return votes


def decoder_tables() -> dict:
    """The part of chord-decoder.json that decodes and names the classes."""
    scales = {"Flat": FLAT_NAMES, "Sharp": SHARP_NAMES, "Mixed": MIXED_NAMES}
    return {
        "chordTransitions": (np.eye(len(CHORDS) + 1, dtype=int) - 1).tolist(),
        "transitionWeight": CHANGE_COST,
        "chordLookupTable": {
            str(number): f"{FLAT_NAMES[root]}:{quality}:{FLAT_NAMES[root]}:"
            for number, (root, quality) in enumerate(CHORDS, start=1)
        },
        "keyLookupTable": {str(number): key for number, key in enumerate(KEYS)},
        "keyToScaleLookupTable": {
            key: scale for scale, keys in KEYS_BY_SCALE.items() for key in keys
        },
        "scaleLookupTable": {
            scale: dict(zip(FLAT_NAMES, names, strict=True)) for scale, names in scales.items()
        },
    }
