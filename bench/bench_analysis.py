"""Speed and memory of the whole analysis: a four-minute stereo song on two cores."""

import os
import tempfile
import time
from itertools import pairwise
from pathlib import Path

import measure
import sampled_songs

ROOT = Path(__file__).parents[1] / "build" / "app"
SECONDS = 240
STYLE = sampled_songs.Style(
    bpm=120, meter=4, minor=False, drums=True, pickup=False, drift=0, comping="strum", seed=0
)


def main():
    os.sched_setaffinity(0, sorted(os.sched_getaffinity(0))[:2])
    marks = []

    def begin(stage, _fraction=None):
        marks.append((stage, time.perf_counter()))

    with tempfile.TemporaryDirectory() as folder:
        song = Path(folder) / "song.wav"
        sampled_songs.render(STYLE, song, SECONDS)
        begin("Loading the engine and the models")
        import chart

        chart.make_chart(ROOT, song, Path(folder), notify=begin)
        begin("Done")

    for (stage, start), (_, end) in pairwise(marks):
        print(f"{stage:58} {end - start:8.2f} s")
    report = measure.Report()
    report.at_least("four-minute song against real time", SECONDS / (end - marks[0][1]), 20)
    report.at_most("peak memory", measure.peak_memory_gb(), 1, unit=" GB")
    report.finish()


if __name__ == "__main__":
    main()
