"""The native programs exist only on macOS: here, shell scripts replay prepared answers."""

import json
import os
import subprocess
import sys

import pytest
import ruskelin
import tamsorel

GRID = {"beats": [{"t": i / 2} for i in range(16)], "downbeats": [{"t": 0}], "db_time": 0}
MIX = "00:00.00  F\n00:00.00  F\n00:02.00  B♭\n00:04.00  C\n00:06.00  F\n"
PROGRAMS = {
    "VLRhythmAnalysis": 'echo chatter; cp "$2.metro" "$3"',
    "VLHarmonyAnalysis": 'cat "$2"',
}


class Analysis:
    def __init__(self, root, folder):
        self.engine = tamsorel.configure(root)
        self.song, self.out, self.log = folder / "my song", folder / "new/out", folder / "log"
        self.progress = []
        self.song.write_bytes(MIX.replace("\n", "\r\n").encode())
        self.song.with_suffix(".metro").write_text(json.dumps(GRID))
        for name, body in PROGRAMS.items():
            self.program(name, f'echo "$DYLD_FRAMEWORK_PATH|$1|$2" >> "{self.log}"; {body}')

    def program(self, name, body):
        (self.engine / "bin" / name).write_text(f"#!/bin/sh\n{body}\n")

    def run(self, title="Song", bass=False):
        tamsorel.analyze(self.song, self.out, title, bass, lambda *step: self.progress.append(step))

    def read(self, name):
        return (self.out / name).read_bytes().decode()


@pytest.fixture
def analysis(app_root, tmp_path):
    return Analysis(app_root, tmp_path)


def test_a_plain_run(analysis, monkeypatch, capfd):
    monkeypatch.setenv("DYLD_FRAMEWORK_PATH", "the worker's own")
    analysis.run()
    assert analysis.progress == [
        ("Detecting tempo and measures", 0.15),
        ("Identifying chords and key", 0.35),
        ("Preparing your editable chart", 0.8),
    ]
    call = f"{analysis.engine / 'Frameworks'}|{analysis.engine}|{analysis.song}"
    assert analysis.log.read_text().splitlines() == [call, call]
    assert os.environ["DYLD_FRAMEWORK_PATH"] == "the worker's own"
    assert capfd.readouterr().out == f"wrote {analysis.out / 'chart.mscx'}\n"
    assert analysis.read("chords.model.txt") == analysis.read("chords.txt") == MIX
    assert not (analysis.out / "bass-chords.model.txt").exists()
    assert analysis.read("analysis.json") == (
        '{"bpm": 120.0, "meter": "4/4", "backend": "macos-native", "models": "original-CoreML", '
        '"bassInversions": false}'
    )


def test_the_bass_stem_adds_inversions(analysis, tmp_path, monkeypatch):
    import VLServer

    stem = tmp_path / "bass"
    stem.write_text("00:00.00  F\n00:02.00  B♭\n00:04.00  E\n00:06.00  F\n", encoding="utf-8")
    stems = {(analysis.song, analysis.out): {"bass": str(stem)}}
    monkeypatch.setattr(VLServer, "separate_stems", lambda *paths: stems[paths])
    analysis.run(bass=True)
    assert analysis.progress[2] == ("Separating bass for chord inversions", 0.5)
    assert analysis.read("chords.model.txt") == MIX
    assert analysis.read("bass-chords.model.txt") == stem.read_text(encoding="utf-8")
    assert analysis.read("chords.txt") == MIX.replace("C", "C/E")
    assert ruskelin.read_mscx(analysis.out / "chart.mscx")[2]["chords"][0]["symbol"] == "C/E"
    assert json.loads(analysis.read("analysis.json"))["bassInversions"] is True


@pytest.mark.parametrize(("title", "written"), [(None, "Chart"), ("-Intro", "-Intro")])
def test_awkward_titles_reach_the_score(analysis, title, written):
    analysis.run(title)
    assert f">{written}<" in analysis.read("chart.mscx")


@pytest.mark.parametrize(
    ("metro", "meter"),
    [
        ({"initial": {"timesig": {"numerator": "6", "denominator": 8}}}, "6/8"),
        ({"initial": {"timesig": {"numerator": 3}}, "time_signatures": []}, "3/4"),
        ({"initial": {"timesig": "3/4"}, "time_signatures": [{"signature": "4/4"}]}, "3/4"),
        ({"time_signatures": [{"signature": "5/4"}, {"signature": "4/4"}]}, "5/4"),
    ],
)
def test_the_meter_of_the_summary(analysis, metro, meter):
    (analysis.engine / "engine/VLNimbraGridRenderer.py").write_text("")
    analysis.song.with_suffix(".metro").write_text(json.dumps(metro))
    analysis.run()
    assert json.loads(analysis.read("analysis.json"))["meter"] == meter


def test_timelines_are_utf8_in_any_locale(analysis):
    analysis.program("VLHarmonyAnalysis", "echo '00:00.00  C'")
    program = (
        "import sys, tamsorel; tamsorel.configure(sys.argv[1]); import VLServer\n"
        "VLServer.separate_stems = lambda audio, out: {'bass': audio}\n"
        "VLServer.combine_chord_timelines = lambda mix, bass: '00:00.00  B\\u266d'\n"
        "tamsorel.analyze(sys.argv[2], sys.argv[3], 'Song', True, print)"
    )
    ascii_locale = {"LC_ALL": "C", "PYTHONUTF8": "0", "PYTHONCOERCECLOCALE": "0"}
    command = [sys.executable, "-c", program, analysis.engine.parent, analysis.song, analysis.out]
    subprocess.run(command, env=os.environ | ascii_locale, check=True)
    assert analysis.read("chords.txt") == "00:00.00  B♭"


def test_a_failing_step_ends_the_run_without_a_summary(analysis):
    (analysis.engine / "engine/VLNimbraGridRenderer.py").write_text("raise SystemExit(3)")
    with pytest.raises(subprocess.CalledProcessError, match="VLNimbraGridRenderer.*status 3"):
        analysis.run()

    analysis.program("VLHarmonyAnalysis", "echo half a line; exit 4")
    with pytest.raises(subprocess.CalledProcessError, match="VLHarmonyAnalysis.*status 4"):
        analysis.run()

    (analysis.engine / "bin/VLHarmonyAnalysis").unlink()
    with pytest.raises(RuntimeError, match="^Missing original native engine: VLHarmonyAnalysis$"):
        analysis.run()
    assert analysis.progress[-1] == ("Identifying chords and key", 0.35)
    assert analysis.read("chords.model.txt") == MIX
    assert not (analysis.out / "analysis.json").exists()


def test_the_engine_is_asked_for_its_key_before_a_bad_title_fails_and_for_its_folders_when_needed(
    analysis, monkeypatch
):
    import VLServer

    keys = []
    monkeypatch.setattr(VLServer, "infer_key", lambda chords: keys.append(chords) or "F")
    # The renderer's command line is whole, key included, before the process start refuses it.
    with pytest.raises(TypeError, match="expected str, bytes or os.PathLike object, not int"):
        analysis.run(title=5)
    assert analysis.read("chords.txt") == MIX
    assert keys == [analysis.out / "chords.txt"]

    monkeypatch.delattr(VLServer, "RUNTIME_ROOT")
    with pytest.raises(AttributeError, match="RUNTIME_ROOT"):
        analysis.run()
    assert analysis.out.is_dir()
    assert analysis.progress[-1] == ("Preparing your editable chart", 0.8)


def test_a_failed_rerun_leaves_the_earlier_analysis_whole(analysis, tmp_path, monkeypatch):
    import VLServer

    analysis.run()
    earlier = {file.name: file.read_bytes() for file in analysis.out.iterdir()}
    linked = tmp_path / "linked timeline"
    os.link(analysis.out / "chords.model.txt", linked)
    # A chord name that no encoding can store: the rerun fails on the combined timeline.
    monkeypatch.setattr(VLServer, "separate_stems", lambda audio, out: {"bass": audio})
    monkeypatch.setattr(VLServer, "combine_chord_timelines", lambda mix, bass: "00:00.00  F\udc80")
    with pytest.raises(UnicodeEncodeError):
        analysis.run(bass=True)
    assert analysis.read("bass-chords.model.txt") == MIX
    del earlier["metro.json"]  # the rhythm program's own
    assert {name: (analysis.out / name).read_bytes() for name in earlier} == earlier
    assert sorted(file.name for file in analysis.out.iterdir()) == sorted(
        [*earlier, "metro.json", "bass-chords.model.txt"]
    )
    assert linked.stat().st_nlink == 1 and linked.read_bytes() == earlier["chords.model.txt"]
