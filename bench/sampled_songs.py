"""Songs with known content, arranged at random and played on sampled instruments by FluidSynth."""

import random
import struct
import subprocess
from dataclasses import dataclass
from itertools import cycle
from pathlib import Path

import numpy as np

SOUND_FONT = Path("/usr/share/sounds/sf2/TimGM6mb.sf2")
TICKS_PER_SECOND = 1000
CHORDS, BASS, MELODY, DRUMS = 0, 1, 2, 9  # MIDI channels
KICK, SNARE, HI_HAT = 36, 38, 42

# A chord is its root in semitones above the tonic, and whether it is minor.
PROGRESSIONS = {
    False: [
        [(0, 0), (7, 0), (9, 1), (5, 0)],
        [(0, 0), (9, 1), (2, 1), (7, 0)],
        [(0, 0), (5, 0), (7, 0), (0, 0)],
        [(0, 0), (4, 1), (5, 0), (7, 0), (0, 0), (2, 1), (7, 0), (0, 0)],
    ],
    True: [
        [(0, 1), (8, 0), (3, 0), (10, 0)],
        [(0, 1), (5, 1), (7, 0), (0, 1)],
        [(0, 1), (10, 0), (8, 0), (7, 0)],
        [(0, 1), (5, 1), (10, 0), (3, 0), (8, 0), (5, 1), (7, 1), (0, 1)],
    ],
}
SCALES = {False: (0, 2, 4, 5, 7, 9, 11), True: (0, 2, 3, 5, 7, 8, 10)}
COMPING = ("quarters", "eighths", "arpeggio", "strum", "oom-pah", "held")


@dataclass(frozen=True)
class Style:
    bpm: float
    meter: int
    minor: bool
    drums: bool
    pickup: bool
    drift: float  # relative change of tempo from the first bar to the last
    comping: str
    seed: int

    def __str__(self):
        traits = [name for name in ("minor", "drums", "pickup", "drift") if getattr(self, name)]
        return f"{self.bpm:3.0f} bpm {self.meter}/4 {self.comping} {' '.join(traits)}"


@dataclass(frozen=True)
class Truth:
    key: tuple[int, bool]  # tonic's pitch class, minor
    beats: np.ndarray  # seconds
    chords: list[tuple[float, float, int, bool]]  # start, end, root's pitch class, minor


def styles(count, seed=0):
    """Tempi spread from 70 to 160 bpm; everything else is drawn."""
    draw = random.Random(seed)
    return [
        Style(
            bpm=bpm,
            meter=draw.choice((3, 4)),
            minor=draw.random() < 0.5,
            drums=draw.random() < 0.5,
            pickup=draw.random() < 0.3,
            drift=draw.choice((0, 0, 0, 0, -0.06, 0.06)),
            comping=draw.choice(COMPING),
            seed=draw.getrandbits(32),
        )
        for bpm in np.linspace(70, 160, count)
    ]


def _comping(style):
    """One bar of (beat, length in beats, voice), the voices of a triad counted from the lowest."""
    meter = style.meter
    if style.comping == "arpeggio":
        return [(step / 2, 0.9, (0, 1, 2, 1)[step % 4]) for step in range(2 * meter)]
    strokes = {
        "quarters": range(meter),
        "eighths": np.arange(0, meter, 0.5),
        "strum": [0, 1, 1.5, 2.5, 3, 3.5] if meter == 4 else [0, 1, 1.5, 2],
        "oom-pah": [1, 3] if meter == 4 else [1, 2],
        "held": [0, 2] if meter == 4 else [0],
    }[style.comping]
    lengths = 0.9 * np.diff([*strokes, meter])
    return [(at, held, n) for at, held in zip(strokes, lengths, strict=True) for n in range(3)]


def _harmony(style, draw, tonic, beats):
    """(root's pitch class, minor) for every beat. Chords last half a bar, a bar or two."""
    progression = draw.choice(PROGRESSIONS[style.minor])
    rhythms = [[1], [1], [1], [1, 1, 2], [2]] + [[1, 1, 1, 0.5, 0.5]] * (style.meter == 4)
    harmony = []
    for (root, minor), bars in zip(cycle(progression), cycle(draw.choice(rhythms))):
        harmony += [((tonic + root) % 12, bool(minor))] * int(bars * style.meter)
        if len(harmony) >= beats:
            return harmony[:beats]


def _triad(root, minor):
    return sorted(55 + (root + step - 55) % 12 for step in (0, 4 - minor, 7))


def _drums(meter):
    """One bar of (beat, drum, velocity)."""
    hits = [(step / 2, HI_HAT, 55 if step % 2 else 70) for step in range(2 * meter)]
    return hits + [(beat, KICK if beat in (0, meter / 2) else SNARE, 95) for beat in range(meter)]


def _arrange(style, draw, tonic, harmony):
    """Yields (channel, beat, length in beats, pitch, velocity); beat 0 is the first downbeat."""
    meter = style.meter
    bass_line = draw.choice([[0], [0, 2], list(range(meter))])
    has_melody = style.comping == "held" or draw.random() < 0.6
    scale = [pitch for pitch in range(65, 84) if (pitch - tonic) % 12 in SCALES[style.minor]]
    if style.pickup:
        yield MELODY, -1, 0.9, 67 + tonic, 80
    for start in range(0, len(harmony), meter):
        bar = harmony[start : start + meter]
        for at, length, voice in _comping(style):
            pitch = _triad(*bar[int(at)])[voice]
            yield CHORDS, start + at, length, pitch, 80 if at == 0 else 64 if at % 1 else 72
        for at, length in zip(bass_line, np.diff([*bass_line, meter]), strict=True):
            fifth = at == 2 and bar[at] == bar[0]
            pitch = 33 + (bar[at][0] + 7 * fifth - 33) % 12
            yield BASS, start + at, 0.9 * length, pitch, 95 if at == 0 else 82
        for at, drum, velocity in _drums(meter) if style.drums else ():
            yield DRUMS, start + at, 0.2, drum, velocity
        at = 0
        while has_melody and at < meter:
            length = min(draw.choice((0.5, 1, 1, 1, 2)) if at % 1 == 0 else 0.5, meter - at)
            pitch = draw.choice(scale) if at % 2 else draw.choice(_triad(*bar[int(at)])) + 12
            yield MELODY, start + at, 0.9 * length, pitch, 78
            at += length


def _midi(events):
    """A one-track MIDI file from (seconds, message bytes)."""
    track, now = bytearray(), 0
    for seconds, message in sorted(events):
        delta = round(seconds * TICKS_PER_SECOND) - now
        now += delta
        track += bytes([0x80 | delta >> 14, 0x80 | delta >> 7 & 0x7F, delta & 0x7F]) + message
    track += b"\x00\xff\x2f\x00"
    # Without a tempo event, a quarter note lasts half a second.
    header = struct.pack(">4sIHHH", b"MThd", 6, 0, 1, TICKS_PER_SECOND // 2)
    return header + struct.pack(">4sI", b"MTrk", len(track)) + track


def render(style, path, seconds=45, sound_font=SOUND_FONT):
    """Writes about `seconds` of music to the WAV file `path` and returns what it holds."""
    draw = random.Random(style.seed)
    tonic = draw.randrange(12)
    bars = round(seconds * style.bpm / 60 / style.meter)
    harmony = _harmony(style, draw, tonic, bars * style.meter)

    numbers = np.arange(-style.pickup, bars * style.meter + 1)
    tempi = style.bpm * (1 + style.drift * np.linspace(-0.5, 0.5, len(numbers) - 1))
    times = draw.uniform(0, 1) + np.concatenate([[0], np.cumsum(60 / tempi)])

    def clock(beat):
        return float(np.interp(beat, numbers, times))

    programs = {
        CHORDS: draw.choice((0, 4, 19, 48) if style.comping == "held" else (0, 0, 4, 24, 25, 27)),
        BASS: draw.choice((32, 33, 34)),
        MELODY: draw.choice((0, 11, 65, 71, 73)),
    }
    events = [(0, bytes([0xC0 | channel, program])) for channel, program in programs.items()]
    for channel, beat, length, pitch, velocity in _arrange(style, draw, tonic, harmony):
        start = max(0.001, clock(beat) + draw.gauss(0, 0.006))
        events.append((start, bytes([0x90 | channel, pitch, velocity + draw.randint(-8, 8)])))
        events.append((clock(beat + length), bytes([0x80 | channel, pitch, 0])))
    score = path.with_suffix(".mid")
    score.write_bytes(_midi(events))
    command = ["fluidsynth", "-niq", "-g", "0.6", "-r", "44100", "-F", path, sound_font, score]
    subprocess.run(command, check=True)

    chords = [(clock(beat), clock(beat + 1), *chord) for beat, chord in enumerate(harmony)]
    return Truth((tonic, style.minor), times[:-1], chords)
