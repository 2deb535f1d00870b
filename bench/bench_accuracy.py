"""Scores the whole analysis on songs with known content: bench_accuracy.py [SEED [COUNT]]."""

import json
import sys
import tempfile
from pathlib import Path

import numpy as np

import measure
import sampled_songs
from demo_song import split_note

ROOT = Path(__file__).parents[1] / "build" / "app"
TOLERANCE = 0.07  # seconds


def beat_f_measure(found, truth):
    """Beats in the silence before the first note and in the last chord's decay are not judged."""
    found = found[(found >= truth[0] - TOLERANCE) & (found <= truth[-1] + TOLERANCE)]
    hits = np.any(np.abs(truth[:, None] - found) <= TOLERANCE, axis=1).sum()
    return 2 * hits / (len(found) + len(truth))


def triad(label):
    """A chord or key label as (root's pitch class, minor); None if neither major nor minor."""
    if label == "No Chord" or "dim" in label:
        return None
    root, quality = split_note(label)
    return root, quality.startswith("m") and not quality.startswith("maj")


def read_timeline(text):
    """(seconds, triad) for each row; the first row is the key."""
    rows = (line.split("  ") for line in text.splitlines())
    return [(60 * int(stamp[:2]) + float(stamp[3:]), triad(label)) for stamp, label in rows]


def chord_recall(rows, truth):
    """The share of the song's length that carries the right triad."""
    ends = [start for start, _ in rows[1:]] + [np.inf]
    right = sum(
        max(0, min(end, true_end) - max(start, true_start))
        for (start, chord), end in zip(rows, ends, strict=True)
        for true_start, true_end, root, minor in truth
        if chord == (root, minor)
    )
    return right / (truth[-1][1] - truth[0][0])


def score(style, truth, metro, timeline):
    """Beat F-measure, chord recall, and whether the meter and the key are right."""
    (_, key), *rows = read_timeline(timeline)
    return (
        beat_f_measure(np.array([beat["t"] for beat in metro["beats"]]), truth.beats),
        chord_recall(rows, truth.chords),
        metro["time_signatures"][0]["signature"] == f"{style.meter}/4",
        key == truth.key,
    )


def main(seed=0, count=30):
    import selvinor
    import tamsorel

    tamsorel.configure(ROOT)
    models = selvinor.TranslatedModels(ROOT / "translated-models")
    styles, scores = sampled_songs.styles(count, seed), []
    with tempfile.TemporaryDirectory() as folder:
        out = Path(folder)
        for style in styles:
            truth = sampled_songs.render(style, out / "song.wav")
            models.analyze_audio(out / "song.wav", out)
            metro = json.loads((out / "metro.json").read_text())
            scores.append(score(style, truth, metro, (out / "chords.txt").read_text("utf-8")))

    print(f"{'song':46} beats chords meter   key")
    for style, (beats, chords, meter, key) in zip(styles, scores, strict=True):
        meter, key = ("right" if right else "wrong" for right in (meter, key))
        print(f"{style!s:46} {beats:5.2f} {chords:6.2f} {meter} {key}")
    beats, chords, meters, _ = np.mean(scores, axis=0)
    report = measure.Report()
    report.at_least("mean beat F-measure at 70 ms", beats, 0.9, unit="")
    report.at_least("mean major/minor chord recall", chords, 0.8, unit="")
    report.at_least("songs in six with the right meter", round(6 * meters, 6), 5, unit="")
    report.finish()


if __name__ == "__main__":
    main(*map(int, sys.argv[1:]))
