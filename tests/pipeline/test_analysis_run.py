"""The order of a run and what it hands to the renderer. Whole runs are in tests/end_to_end/."""

import json
import os
import subprocess
from pathlib import Path

import ombrisk
import pytest
import selvinor

import demo_song
import harness

RENDERER = "engine/engine/VLNimbraGridRenderer.py"


@pytest.fixture(scope="module")
def song(tmp_path_factory):
    return demo_song.synthesize(tmp_path_factory.mktemp("song") / "song.wav", bars=5).path


@pytest.fixture
def models(app_root, monkeypatch):
    monkeypatch.syspath_prepend(app_root / "engine")
    return selvinor.TranslatedModels(app_root / "translated-models")


@pytest.fixture
def renderer_arguments(app_root):
    """Swaps the renderer for a script that notes its arguments, and returns their reader."""
    note = app_root / "arguments.json"
    script = f"import json, sys; json.dump(sys.argv, open({str(note)!r}, 'w'))"
    (app_root / RENDERER).write_text(script)
    return lambda: json.loads(note.read_text())


@pytest.mark.parametrize(
    ("keywords", "title_items"),
    [
        ({}, ["--title", "Chart"]),
        ({"title": None}, ["--title", "Chart"]),
        ({"title": "Café; $HOME"}, ["--title", "Café; $HOME"]),
        ({"title": "-Intro"}, ["--title=-Intro"]),
        ({"title": Path("Live")}, ["--title", "Live"]),
        ({"title": Path("-Live")}, ["--title=-Live"]),
    ],
)
def test_renderer_command_line(models, app_root, song, renderer_arguments, keywords, title_items):
    out = app_root / "new" / "folder"
    assert models.analyze_audio(str(song), out=str(out), **keywords) is None
    assert renderer_arguments() == [
        str(app_root / RENDERER),
        *title_items,
        *("--chords", str(out / "chords.txt"), "--metro", str(out / "metro.json")),
        *("--out", str(out / "chart.mscx"), "--grid", "0.5", "--hide-title", "--key", "C"),
    ]


def test_a_title_that_is_no_text_is_refused_by_the_process_start(
    models, app_root, song, monkeypatch
):
    import VLServer

    keys = []
    monkeypatch.setattr(VLServer, "infer_key", lambda chords: keys.append(chords) or "C")
    out = app_root / "out"
    with pytest.raises(TypeError, match="expected str, bytes or os.PathLike object, not int"):
        models.analyze_audio(song, out, 5)
    assert keys == [out / "chords.txt"] and not (out / "chart.mscx").exists()


def test_bass_pass_runs_between_its_reports_with_the_sessions_closed(
    models, app_root, song, tmp_path, monkeypatch
):
    bass = demo_song.synthesize(tmp_path / "bass.wav", chords=["E", "A", "F", "G"], bars=5).path
    out = tmp_path / "out"
    steps = []

    def separate_stems(audio, folder, weights):
        assert (audio, folder, weights) == (song, out, app_root / "engine/models/demucs")
        assert models.chords.session is None and models.rhythm.session is None
        return {"bass": bass}

    def notify(message, fraction):
        steps.append((fraction, {file.name for file in out.iterdir()}))

    # A stem with a known bass line, which no untrained separator would give.
    monkeypatch.setattr(ombrisk, "separate_stems", separate_stems)
    models.chords.cpu_operations |= {"b", "c"}
    models.rhythm.cpu_operations |= {"c", "a"}
    models.analyze_audio(song, out, "Title", True, notify)

    assert steps == [
        (0.12, set()),
        (0.35, {"metro.json"}),
        (0.5, {"metro.json", "chords.model.txt"}),
        (0.8, {"metro.json", "chords.model.txt", "bass-chords.model.txt", "chords.txt"}),
    ]
    assert "  C/E\n" in (out / "chords.txt").read_text()
    assert "/" not in (out / "chords.model.txt").read_text()
    assert list(json.loads((out / "analysis.json").read_text()).items()) == [
        ("bpm", pytest.approx(112, abs=1.5)),
        ("meter", "4/4"),
        ("backend", "windows-original-mil"),
        ("models", "original-MIL"),
        ("bassInversions", True),
        ("acceleration", "cpu"),
        ("execution", "compiled"),
        ("cpuFallbackOperations", ["a", "b", "c"]),
    ]


def test_failing_renderer_leaves_no_summary(models, app_root, song, tmp_path):
    (app_root / RENDERER).write_text("raise SystemExit(3)")
    out = tmp_path / "out"
    with pytest.raises(subprocess.CalledProcessError, match="exit status 3"):
        models.analyze_audio(song, out)
    assert {file.name for file in out.iterdir()} == {"metro.json", "chords.model.txt", "chords.txt"}


def test_timelines_are_utf8_whatever_the_locale(app_root, tmp_path):
    description = app_root / "translated-models" / "chord-decoder.json"
    description.write_text(description.read_text().replace(': "Bb"', ': "B\\u266d"'))
    song = demo_song.synthesize(tmp_path / "song.wav", chords=["F", "Bb", "C", "F"], bars=5)
    result = harness.run_program(
        *("kyronet", "--root", app_root, "--audio", song.path, "--out", tmp_path / "out"),
        platform="win32",
        env={"LC_ALL": "C", "PYTHONUTF8": "0", "PYTHONCOERCECLOCALE": "0"},
    )
    assert result.returncode == 0, result.stderr
    for name in ("chords.model.txt", "chords.txt"):
        assert "  B♭\n" in (tmp_path / "out" / name).read_text(encoding="utf-8")


def test_a_failed_rerun_leaves_the_earlier_analysis_whole(models, app_root, song, tmp_path):
    out = tmp_path / "out"
    models.analyze_audio(song, out)
    earlier = {file.name: file.read_bytes() for file in out.iterdir()}
    linked = tmp_path / "linked metro.json"
    os.link(out / "metro.json", linked)
    # A chord name that no encoding can store: the rerun fails on the mix's timeline.
    description = app_root / "translated-models" / "chord-decoder.json"
    description.write_text(description.read_text().replace('"C": "C"', '"C": "C\\udc80"'))
    with pytest.raises(UnicodeEncodeError):
        models.analyze_audio(song, out)
    assert {file.name: file.read_bytes() for file in out.iterdir()} == earlier
    # The rewritten beat grid is a file of its own; the other name keeps the earlier one.
    assert linked.stat().st_nlink == 1 and linked.read_bytes() == earlier["metro.json"]
