"""The script behind `make chart`."""

import json
import subprocess
import sys

import pytest

import demo_song
import harness

SCRIPT = harness.TESTS.parent / "host" / "chart.py"


@pytest.fixture
def chart(app_root, tmp_path):
    def run(*options):
        command = [sys.executable, SCRIPT, "--root", app_root.name, "--out", "my chart", *options]
        return subprocess.run(command, cwd=tmp_path, capture_output=True, text=True, timeout=300)

    return run


def test_without_a_song_it_charts_the_demo_and_ends_with_the_paths(chart, tmp_path):
    result = chart()
    assert result.returncode == 0, result.stderr
    lines = result.stdout.splitlines()
    assert lines[0] == " 12%  Detecting tempo and measures"
    score, document = (tmp_path / line.partition(":")[2].strip() for line in lines[-2:])
    assert score == tmp_path / "my chart" / "chart.mscx"
    assert score.is_file()
    assert json.loads(document.read_text())["heading"]["key"] == "C"


def test_a_song_may_have_spaces_and_a_leading_dash_in_its_name(chart, tmp_path):
    demo_song.synthesize(tmp_path / "-slow waltz.flac", 90, 3, ["Dm", "Gm", "A", "Dm"], bars=8)
    result = chart("--song=-slow waltz.flac")
    assert result.returncode == 0, result.stderr
    assert json.loads((tmp_path / "my chart" / "analysis.json").read_text())["meter"] == "3/4"
    assert "-slow waltz" in (tmp_path / "my chart" / "chart.vorlanechart").read_text()


@pytest.mark.parametrize(
    ("option", "complaint"),
    [("--bass", "htdemucs.yaml"), ("--song=lost.wav", "lost.wav"), ("--song=notes.txt", "WAV")],
)
def test_a_failure_is_explained_and_keeps_the_older_chart(chart, tmp_path, option, complaint):
    (tmp_path / "notes.txt").write_text("no audio")
    older = tmp_path / "my chart" / "chart.vorlanechart"
    older.parent.mkdir()
    older.write_text("older")
    result = chart(option)
    assert result.returncode == 1
    assert complaint in result.stderr
    assert "Traceback" not in result.stderr
    assert older.read_text() == "older"
