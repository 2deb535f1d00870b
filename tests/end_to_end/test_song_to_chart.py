"""The analysis worker as the application starts it: a song in, events and a chart out."""

import json
from pathlib import Path
from typing import NamedTuple

import numpy as np
import pytest
import soundfile

import demo_song
import harness
from tiny_demucs import save_tiny_demucs

RESULTS = {
    "metro.json",
    "chords.model.txt",
    "chords.txt",
    "chart.mscx",
    "analysis.json",
    "chart.vorlanechart",
}
BEAT_TOLERANCE = 0.07  # seconds
OLDER_CHART = '{"edited": "by hand"}'


class Road(NamedTuple):
    platform: str
    backend: str
    execution: str | None
    first_fraction: float


COMPILED = Road("win32", "windows-original-mil", "compiled", 0.12)
TRANSLATOR = Road("win32", "windows-original-mil", "translated", 0.12)
MACOS = Road("darwin", "macos-native", None, 0.15)
LIGHT_ROADS = [pytest.param(COMPILED, id="compiled"), pytest.param(MACOS, id="macos")]
ROADS = [*LIGHT_ROADS, pytest.param(TRANSLATOR, id="translator", marks=pytest.mark.torch)]


@pytest.fixture
def out(tmp_path):
    return tmp_path / "my chärt"


@pytest.fixture
def analyse(app_root, out, tmp_path):
    def run(road, audio, *options, out=out):
        if road is TRANSLATOR:
            (app_root / "translated-models" / "compiled.json").unlink()
        return harness.run_program(
            *("kyronet", "--root", app_root, "--audio", audio, f"--out={out}", *options),
            platform=road.platform,
            cwd=tmp_path,
        )

    return run


@pytest.fixture(scope="module")
def song(tmp_path_factory):
    path = tmp_path_factory.mktemp("songs") / "a sóng.wav"
    return demo_song.synthesize(path, bpm=112, chords=["G", "Em", "C", "D"], bars=9)


def read_json(file):
    return json.loads(file.read_text(encoding="utf-8"))


def completed_chart(result, out):
    assert result.returncode == 0, result.stderr
    chart = read_json(out / "chart.vorlanechart")
    assert harness.events(result)[-1] == {"type": "complete", "measures": len(chart["measures"])}
    return chart


def chord_changes(file):
    rows = [row.split("  ") for row in file.read_text(encoding="utf-8").splitlines()[1:]]
    return [(int(stamp[:-6]) * 60 + float(stamp[-5:]), label) for stamp, label in rows]


def assert_heard(song, key, out, chart):
    """Tempo, meter, key, every downbeat and every chord change are the song's own."""
    assert chart["analysis"]["bpm"] == pytest.approx(song.bpm, rel=0.015)
    assert (chart["analysis"]["meter"], chart["heading"]["key"]) == (song.meter, key)

    downbeats = [entry["t"] for entry in read_json(out / "metro.json")["downbeats"]]
    last_moment = song.duration - BEAT_TOLERANCE
    downbeats = [time for time in downbeats if time < last_moment]
    assert downbeats == pytest.approx(song.downbeats, abs=BEAT_TOLERANCE)

    changes = [row for row in chord_changes(out / "chords.model.txt") if row[0] < last_moment]
    assert [label for _, label in changes] == song.chords
    assert [time for time, _ in changes] == pytest.approx(song.downbeats, abs=BEAT_TOLERANCE)


def charted_chords(chart):
    return [[chord["symbol"] for chord in measure["chords"]] for measure in chart["measures"]]


def progress(result):
    events = harness.events(result)
    return [(event["message"], event["progress"]) for event in events[:-1]]


@pytest.mark.parametrize("road", ROADS)
def test_song_becomes_its_chart(analyse, out, song, road):
    result = analyse(road, song.path, "--title", "Prélude")
    chart = completed_chart(result, out)

    assert progress(result) == [
        ("Detecting tempo and measures", road.first_fraction),
        ("Identifying chords and key", 0.35),
        ("Preparing your editable chart", 0.8),
    ]
    assert {file.name for file in out.iterdir()} == RESULTS
    assert (out / "chords.txt").read_bytes() == (out / "chords.model.txt").read_bytes()
    summary = chart["analysis"]
    assert summary == read_json(out / "analysis.json")
    assert (summary["backend"], summary.get("execution")) == (road.backend, road.execution)
    assert summary["bassInversions"] is False
    assert chart["metadata"]["title"] == "Prélude"
    assert_heard(song, "G", out, chart)
    assert charted_chords(chart)[: len(song.chords)] == [[label] for label in song.chords]


@pytest.mark.torch
@pytest.mark.parametrize("road", ROADS)
def test_bass_option_separates_the_stems(analyse, app_root, out, song, road):
    save_tiny_demucs(app_root / "engine" / "models" / "demucs")
    result = analyse(road, song.path, "--title", "Prélude", "--bass")
    chart = completed_chart(result, out)

    assert [fraction for _, fraction in progress(result)] == [road.first_fraction, 0.35, 0.5, 0.8]
    assert progress(result)[2][0] == "Separating bass for chord inversions"
    assert {file.name for file in out.iterdir()} == RESULTS | {"bass-chords.model.txt", "demucs"}
    stems = {file.name for file in (out / "demucs" / "htdemucs").iterdir()}
    assert stems == {"vocals.wav", "drums.wav", "bass.wav", "other.wav"}
    assert chart["analysis"]["bassInversions"] is True
    assert_heard(song, "G", out, chart)
    # The untrained separator may put any note in the bass, but the chords above it must stay.
    above_bass = [measure[0].partition("/")[0] for measure in charted_chords(chart) if measure]
    assert above_bass[: len(song.chords)] == song.chords


def test_long_song_is_as_right_after_the_seams_as_before(analyse, out, tmp_path):
    chords = ["Am", "Dm", "E", "Am", "F", "G", "E"]
    song = demo_song.synthesize(tmp_path / "long.wav", bpm=120, chords=chords, bars=71)
    assert song.duration > 2 * 60
    chart = completed_chart(analyse(COMPILED, song.path), out)
    assert_heard(song, "Am", out, chart)
    assert charted_chords(chart)[: len(song.chords)] == [[label] for label in song.chords]


@pytest.mark.parametrize("suffix", ["mp3", "ogg", "flac"])
def test_compressed_waltz(analyse, out, tmp_path, suffix):
    chords = ["F", "Bb", "C", "F", "Dm", "Gm", "C"]
    song = demo_song.synthesize(
        tmp_path / f"waltz.{suffix}", bpm=132, beats_per_bar=3, chords=chords, bars=15
    )
    assert_heard(song, "F", out, completed_chart(analyse(COMPILED, song.path), out))


@pytest.mark.parametrize("road", LIGHT_ROADS)
@pytest.mark.parametrize(("title", "score_title"), [(None, "Chart"), ("-Intro", "-Intro")])
def test_titles_and_folders_that_could_trip_the_renderer(
    analyse, tmp_path, song, road, title, score_title
):
    options = [f"--title={title}"] if title else []
    result = analyse(road, song.path, *options, out=Path("-out"))
    assert completed_chart(result, tmp_path / "-out")["metadata"]["title"] == title
    assert f">{score_title}<" in (tmp_path / "-out" / "chart.mscx").read_text(encoding="utf-8")


def test_silence_gives_a_chart_without_chords(analyse, out, tmp_path):
    soundfile.write(tmp_path / "silence.wav", np.zeros(5 * 44100), 44100)
    chart = completed_chart(analyse(COMPILED, tmp_path / "silence.wav"), out)
    assert chord_changes(out / "chords.txt") == [(0, "No Chord")]
    assert chart["measures"] and chart["sync"]["beats"]


@pytest.fixture
def older_chart(out):
    out.mkdir()
    (out / "chart.vorlanechart").write_text(OLDER_CHART)


def error_message(result, out):
    """The text of a failure that left the older chart alone and no summary."""
    assert result.returncode == 1, result.stderr
    *before, error = harness.events(result)
    assert {event["type"] for event in before} <= {"progress"} and error["type"] == "error"
    assert (out / "chart.vorlanechart").read_text() == OLDER_CHART
    assert not (out / "analysis.json").exists()
    return error["message"]


@pytest.mark.parametrize(
    ("samples", "message"),
    [
        pytest.param(np.sin(np.arange(8820) / 16), "Could not detect a beat grid", id="0.2 s"),
        pytest.param(np.zeros(0), "The audio is empty", id="empty"),
        pytest.param(None, "WAV, AIFF, FLAC", id="text"),
    ],
)
def test_unusable_audio_is_a_clear_error(analyse, out, older_chart, tmp_path, samples, message):
    audio = tmp_path / "bad.wav"
    if samples is None:
        audio.write_text("Verse: G Em C D\n")
    else:
        soundfile.write(audio, samples, 44100)
    assert message in error_message(analyse(COMPILED, audio), out)


@pytest.mark.parametrize(
    ("road", "file", "message"),
    [
        pytest.param(COMPILED, "rhythm.onnx", "integrity check failed", id="compiled"),
        pytest.param(MACOS, "rhythm.onnx", "VLRhythmAnalysis", id="macos"),
        pytest.param(
            TRANSLATOR,
            "VLChordClassifier.mlmodelc/model.mil",
            "Failed to load model",
            id="translator",
            marks=pytest.mark.torch,
        ),
    ],
)
def test_corrupted_model_is_a_clear_error(
    analyse, app_root, out, older_chart, song, road, file, message
):
    model = app_root / "translated-models" / file
    model.write_bytes(model.read_bytes()[: model.stat().st_size // 2])
    assert message in error_message(analyse(road, song.path), out)
