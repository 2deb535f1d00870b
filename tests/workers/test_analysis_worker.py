"""kyronet around the engines, whose own runs are tested end to end elsewhere."""

import json
import random
import resource
import shutil
import sys
import time
import types
import uuid
from datetime import UTC, datetime

import kyronet
import pytest

import harness

SUMMARY = {"bpm": 120.0, "meter": "3/4", "note": "é"}
TIMES = [0.5 * beat for beat in range(1, 8)]  # a pickup and two bars
METRO = {
    "beats": [{"t": time} for time in TIMES],
    "db_time": 1.0,
    "time_signatures": [{"t": 0, "signature": "3/4"}],
}


def write(folder, **documents):
    for name, document in documents.items():
        (folder / f"{name}.json").write_text(json.dumps(document))


@pytest.fixture(scope="module")
def rendered(tmp_path_factory):
    folder = tmp_path_factory.mktemp("analysis")
    write(folder, analysis=SUMMARY, metro=METRO)
    (folder / "chords.txt").write_text("00:01.00  G\n00:02.50  D7\n00:03.00  G\n")
    files = ["--chords", "chords.txt", "--metro", "metro.json", "--out", "chart.mscx"]
    harness.run_program("quendral", "--title", "Waltz", *files, cwd=folder, check=True)
    return folder


@pytest.fixture
def out(rendered, tmp_path, monkeypatch):
    """A private analysis folder with a score of two bars, and VLServer within reach."""
    monkeypatch.syspath_prepend(harness.APP / "engine")
    return shutil.copytree(rendered, tmp_path / "out")


def convert(out, *options, **keywords):
    arguments = ["--root", harness.APP, "--convert", "--out", out, *options]
    return harness.run_program("kyronet", *arguments, **keywords)


def test_convert_writes_the_whole_document_without_heavy_packages(out):
    before = datetime.now(UTC).replace(microsecond=0)
    light = "sys.modules.update(numpy=None, torch=None)"
    result = convert(out, "--title", "Vals ♭", prelude=light, env={"TZ": "XXX-9"})
    assert (result.returncode, result.stderr) == (0, "")
    assert result.stdout == 'VL_DESKTOP:{"type": "complete", "measures": 2}\n'

    text = (out / "chart.vorlanechart").read_bytes().decode("ascii")
    chart = json.loads(text)
    stamp, measures = chart["metadata"]["createdAt"], chart["measures"]
    ids = [beat["id"] for beat in chart["sync"]["beats"]]
    assert before <= datetime.strptime(stamp, "%Y-%m-%dT%H:%M:%S%z") <= datetime.now(UTC)
    assert stamp.endswith("Z")
    assert len(set(ids)) == 6 and all(str(uuid.UUID(id, version=4)) == id for id in ids)
    chords = [[(c["beat"], c["symbol"]) for c in measure["chords"]] for measure in measures]
    assert chords == [[(0, "G")], [(0, "D7"), (1, "G")]]
    expected = {
        "version": 2,
        "analysis": SUMMARY,
        "metadata": {"title": "Vals ♭", "artist": "Local", "createdAt": stamp, "updatedAt": stamp},
        "style": {
            "chordFontFamily": "Sora",
            "textFontFamily": "Sora",
            "musicFontFamily": "Leland",
            "chordFontSize": 24,
            "measuresPerRow": 4,
            "chordEncoding": "harmony",
        },
        "sourceMSCXFilename": "chart.mscx",
        "heading": {"key": "G", "bpm": "120.0"},
        "measures": measures,
        "sections": [],
        "notes": "",
        "sync": {
            "beats": [
                {
                    "id": id,
                    "baseTime": TIMES[1 + beat],
                    "beatIndex": beat % 3,
                    "measureID": measures[beat // 3]["id"],
                    "isDownbeat": beat % 3 == 0,
                }
                for beat, id in enumerate(ids)
            ],
            "anchors": [],
            "globalOffset": 0,
            "preRollBeatTimes": [0.5],
            "source": "detectedBeats",
        },
    }
    assert text == json.dumps(expected, indent=2)


@pytest.mark.parametrize(
    ("times", "downbeat", "meter", "pre_roll", "placed"),
    [
        ([], {"initial": "never read"}, "0/4", [], []),
        ([1.998, 1.9995, 2.5], {"db_time": 2.0}, "4/4", [1.998], [(1.9995, 0), (2.5, 1)]),
        ([1, 2], {"db_time": 9}, "4/4", [], [(1, 0), (2, 1)]),
        ([-0.5, 0], {}, "4/4", [-0.5], [(0, 0)]),
        ([1, 2], {"initial": {"db_time": 2, "beats": []}}, "4/4", [1], [(2, 0)]),
        ([1, 2], {"db_time": 1, "initial": {"db_time": 2}}, "4/4", [], [(1, 0), (2, 1)]),
        ([1, 2, 3, 4, 5], {}, " 2 ", [], [(1, 0), (2, 1), (3, 0), (4, 1)]),
    ],
    ids=["empty", "tolerance", "late", "no downbeat", "initial", "top level wins", "surplus"],
)
def test_beats_are_tied_to_measures(out, times, downbeat, meter, pre_roll, placed):
    metro = {"beats": [{"t": time} for time in times], **downbeat}
    write(out, metro=metro, analysis={"bpm": "ca. 96", "meter": meter})
    chart = kyronet.document(out=out, title=None)
    assert (chart["metadata"]["title"], chart["heading"]["bpm"]) == (None, "ca. 96")
    assert chart["sync"]["preRollBeatTimes"] == pre_roll
    # By their text, since whole seconds must stay integers.
    assert repr([(b["baseTime"], b["beatIndex"]) for b in chart["sync"]["beats"]]) == repr(placed)


def test_the_key_is_asked_for_once_the_beats_have_ids_and_the_clock_is_read(out, monkeypatch):
    import VLServer

    events = []

    def logged(name, function):
        return lambda *arguments: events.append(name) or function(*arguments)

    class Engine(types.ModuleType):
        @property
        def infer_key(self):
            events.append("load")
            return logged("key", VLServer.infer_key)

    monkeypatch.setattr(uuid, "uuid4", logged("id", uuid.uuid4))
    monkeypatch.setattr(time, "gmtime", logged("clock", time.gmtime))
    monkeypatch.setitem(sys.modules, "VLServer", Engine("VLServer"))
    chart = kyronet.document(out, "Waltz")
    assert (chart["heading"]["key"], len(chart["sync"]["beats"])) == ("G", 6)
    # The score reader draws ids of its own first.
    assert events[-3:] == ["load", "clock", "key"] and set(events[:-3]) == {"id"}
    assert len(events) > 3 + 6


@pytest.mark.parametrize(
    ("documents", "error", "text"),
    [
        ({"analysis": {"bpm": 120}}, KeyError, "^'meter'$"),
        ({"analysis": {"meter": "4/4"}}, KeyError, "^'bpm'$"),
        ({"analysis": {**SUMMARY, "meter": "x/4"}}, ValueError, "invalid literal"),
        ({"analysis": {**SUMMARY, "meter": 4}}, ValueError, "must be a text"),
        ({"analysis": {**SUMMARY, "meter": "-3/4"}}, ValueError, "negative"),
        ({"analysis": {**SUMMARY, "meter": "0/4"}}, ZeroDivisionError, "zero"),
        ({"metro": {"beats": [{}]}}, KeyError, "^'t'$"),
        ({"metro": {"beats": [{"t": 0}, {"t": "1"}]}}, TypeError, "number"),
        ({"metro": {**METRO, "initial": []}}, TypeError, "initial"),
    ],
)
def test_a_broken_analysis_is_refused(out, documents, error, text):
    write(out, **documents)
    with pytest.raises(error, match=text):
        kyronet.document(out, "Waltz")


def test_fuzz_analysis_files(out):
    rng = random.Random(1)
    junk = [None, True, -1, 10**400, float("nan"), float("inf"), "", "\udc80", "9" * 30, [], {}]

    def maybe(value):
        return rng.choice(junk) if rng.random() < 0.15 else value

    for _ in range(harness.fuzz_rounds(200)):
        beats = maybe([maybe({"t": maybe(time)}) for time in (0.5, 1.0)])
        metro = maybe({"beats": beats, "db_time": maybe(1), "initial": maybe({})})
        write(out, metro=metro, analysis=maybe({"bpm": maybe(90), "meter": maybe("4/4")}))
        try:
            sync = kyronet.document(out, None)["sync"]
        except (TypeError, ValueError, KeyError, OverflowError):
            continue
        assert len(sync["preRollBeatTimes"]) + len(sync["beats"]) == len(beats)


def fill_the_disk():
    resource.setrlimit(resource.RLIMIT_FSIZE, (100, 100))


@pytest.mark.parametrize(
    ("documents", "options", "message"),
    [
        ({}, {"preexec_fn": fill_the_disk}, "File too large"),
        ({"metro": {"beats": [{"t": float("nan")}]}}, {}, "not JSON compliant"),
    ],
)
def test_a_failed_run_leaves_the_older_chart(out, documents, options, message):
    write(out, **documents)
    (out / "chart.vorlanechart").write_text("older")
    files = set(out.iterdir())
    result = convert(out, **options)
    [event] = harness.events(result)
    assert (result.returncode, event["type"]) == (1, "error")
    assert message in event["message"] and "Traceback" in result.stderr
    assert (out / "chart.vorlanechart").read_text() == "older" and set(out.iterdir()) == files


@pytest.mark.parametrize(
    ("platform", "options", "message"),
    [
        (
            "linux",
            ["--audio=song.wav", "--out=out"],
            "The original engine is currently available on macOS; "
            "Linux audio analysis is not implemented.",
        ),
        ("linux", ["--convert"], "The option --out is required."),
        ("win32", ["--out=out"], "The option --audio is required."),
        ("darwin", ["--audio=song.wav"], "The option --out is required."),
    ],
)
def test_a_run_that_cannot_start_says_why(tmp_path, platform, options, message):
    root = f"--root={harness.APP}"
    result = harness.run_program("kyronet", root, *options, platform=platform, cwd=tmp_path)
    assert (result.returncode, harness.events(result)) == (
        1,
        [{"type": "error", "message": message}],
    )


REPORTING_ENGINES = """
import os, types, tamsorel
def analyze(audio, out, title, bass, notify, /):
    caches = sys.dont_write_bytecode, os.environ["PYTHONDONTWRITEBYTECODE"]
    notify([str(audio), str(out), title, bass, sys.path[0], *caches], 0.12)
tamsorel.analyze = analyze
sys.modules["selvinor"] = types.SimpleNamespace(
    TranslatedModels=lambda folder: types.SimpleNamespace(analyze_audio=analyze))
"""


@pytest.mark.parametrize("platform", ["win32", "darwin"])
def test_what_each_platforms_engine_is_given(out, platform):
    result = harness.run_program(
        "kyronet",
        *["--root", harness.APP, "--audio", "song.mp3", "--out", "out", "--title=-Intro", "--bass"],
        platform=platform,
        prelude=REPORTING_ENGINES,
        env={"PYTHONDONTWRITEBYTECODE": ""},
        cwd=out.parent,
    )
    audio, folder, first_on_path = {
        "win32": ("song.mp3", "out", harness.APP),
        "darwin": (out.parent / "song.mp3", out, harness.APP / "engine"),
    }[platform]
    given = [str(audio), str(folder), "-Intro", True, str(first_on_path), True, "1"]
    assert harness.events(result) == [
        {"type": "progress", "message": given, "progress": 0.12},
        {"type": "complete", "measures": 2},
    ]
