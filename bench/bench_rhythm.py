"""The rhythm decoder against vectorised NumPy, and its memory and time on an hour of audio."""

import sys
from pathlib import Path

import measure

sys.path.insert(0, str(Path(__file__).parents[1] / "tests"))

import brathmor

from references import rhythm_reference as reference


def main():
    report = measure.Report()

    song, _ = reference.song_heads(240)
    song_time = measure.best_time(lambda: brathmor.decode_rhythm(song, 240), 5)
    numpy_time = measure.best_time(lambda: reference.metro(song, 240), 2)
    report.at_least("decode_rhythm, 4 minutes, against NumPy", numpy_time / song_time, 10)

    minute = brathmor.rhythm_observations(song)[:6000]
    graph = brathmor.joint_graph(24, 150, [(3, 4), (4, 4)])
    own_time = measure.best_time(lambda: brathmor.joint_viterbi(minute, *graph), 5)
    numpy_time = measure.best_time(lambda: reference.joint_viterbi(minute, *graph), 2)
    report.at_least("joint_viterbi, intervals 24 to 150, against NumPy", numpy_time / own_time, 8)

    song.clear()
    hour, _ = reference.song_heads(3600)
    hour_time = measure.best_time(lambda: brathmor.decode_rhythm(hour, 3600), 2)
    memory = measure.peak_memory_gb()
    report.at_most("decode_rhythm, an hour: peak memory, input included", memory, 1, " GB")
    growth = (hour_time / 3600) / (song_time / 240)
    report.at_most("decode_rhythm, an hour: time per minute against 4 minutes", growth, 1.5)
    report.finish()


if __name__ == "__main__":
    main()
