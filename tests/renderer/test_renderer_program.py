import json
import os
import random
import stat
import sys
from math import inf, nan
from xml.etree import ElementTree

import pytest
import quendral
from song_files import Song

import harness


@pytest.fixture
def song(tmp_path):
    return Song(tmp_path)


def run(*arguments, **options):
    return harness.run_program("quendral", *arguments, timeout=60, **options)


def texts(score, path):
    return [element.text for element in ElementTree.fromstring(score).iterfind(f".//{path}")]


def note(s=0, e=1, m=60):
    return {"notes": [{"s": s, "e": e, "m": m}]}


def test_the_command_line_of_an_analysis_loads_no_heavy_package(song):
    arguments = song.arguments("--grid", 0.5, "--hide-title", "--key", "F")
    result = run(*arguments, env={"PYTHONPROFILEIMPORTTIME": "1"})
    assert (result.returncode, result.stdout) == (0, f"wrote {song.out}\n")
    imported = {line.split("|")[-1].strip() for line in result.stderr.splitlines()}
    assert "quendral" in imported and not imported & {"numpy", "torch", "music21"}
    score = song.out.read_text()
    assert texts(score, "concertKey") == ["-1"]
    assert (texts(score, "VBox/height"), texts(score, "VBox/Text")) == (["16"], [])


def test_the_self_check_compares_even_with_assertions_off():
    optimised = {"PYTHONOPTIMIZE": "2"}
    result = run("--self-check", env=optimised)
    assert (result.returncode, result.stdout, result.stderr) == (0, "self-check ok\n", "")

    broken = "import quendral as q; f = q.key_fifths; q.key_fifths = lambda key: f(key) or 0"
    result = run("--self-check", env=optimised, prelude=broken)
    assert (result.returncode, result.stdout) == (1, "")
    assert "AssertionError: self-check failed: key_fifths" in result.stderr


@pytest.mark.parametrize("option", ["--self-check", "--grid=x", "--clef=alto", "--m=1"])
def test_a_bad_command_line_is_status_2(song, option):
    assert run(*song.arguments(option)).returncode == 2
    assert not song.out.exists()


def test_one_beat_is_no_grid(song):
    result = run(*song.arguments(metro=song.metro(1)))
    assert result.returncode == 1
    assert result.stderr == "metro has fewer than 2 beats; cannot build a grid\n"
    assert not song.out.exists()


def test_an_ascii_console_gets_escapes(song):
    console = {"PYTHONIOENCODING": "ascii"}
    result = run(*song.arguments("--out", song.folder / "canción.mscx"), env=console)
    assert (result.returncode, result.stdout) == (0, f"wrote {song.folder}/canci\\xf3n.mscx\n")
    result = run("--help", env=console)
    assert result.returncode == 0 and "n\\xfameros" in result.stdout


def test_a_failed_write_leaves_the_old_score(song):
    song.out.write_text("old")
    arguments = song.arguments()
    files = set(song.folder.iterdir())
    full_disk = "import resource; resource.setrlimit(resource.RLIMIT_FSIZE, (100, 100))"
    result = run(*arguments, prelude=full_disk)
    assert (result.returncode, result.stdout) == (1, "") and "OSError" in result.stderr
    assert song.out.read_text() == "old" and set(song.folder.iterdir()) == files


def test_the_score_follows_the_umask_and_goes_through_links_and_into_pipes(song):
    score = song.render()
    mask = os.umask(0o027)
    try:
        song.out.unlink()
        assert song.render() == score
    finally:
        os.umask(mask)
    assert stat.S_IMODE(song.out.stat().st_mode) == 0o640

    kept = song.folder / "kept.mscx"
    kept.write_text("old")
    song.out.unlink()
    song.out.symlink_to(kept.name)
    assert song.render() == score and song.out.is_symlink() and kept.read_text() == score

    pipe = song.folder / "pipe.mscx"
    os.mkfifo(pipe)
    reader = os.open(pipe, os.O_RDONLY | os.O_NONBLOCK)
    try:
        with pytest.MonkeyPatch.context() as patch:
            patch.setattr(sys, "argv", ["quendral", *song.arguments("--out", pipe)])
            assert quendral.main() == 0
        assert os.read(reader, 1 << 16).decode() == score and stat.S_ISFIFO(pipe.lstat().st_mode)
    finally:
        os.close(reader)


@pytest.mark.parametrize(
    "signature, meter, length",
    [
        ("3/4", ["3", "4"], None),
        ("6/8", ["6", "8"], "6/4"),
        ("2/2", ["2", "2"], "2/4"),
        ("0/0", ["1", "1"], "1/4"),
        ("3/4 ", ["4", "4"], None),
        (None, ["4", "4"], None),
    ],
)
def test_time_signatures(song, signature, meter, length):
    score = song.render(metro={"initial": song.metro(signature=signature), "beats": []})
    assert texts(score, "TimeSig/*") == meter
    assert {bar.get("len") for bar in ElementTree.fromstring(score).iter("Measure")} == {length}


@pytest.mark.parametrize(
    "metro, chords, slashes",
    [
        (Song.metro(10), "0:0 C\n0:4.5 G", 12),
        (Song.metro(10), "0:0 C\n0:6 G", 16),
        (Song.metro(10), "0:0 C\n0:6.5 G\n0:1 F", 16),
        (Song.metro(10, db_time=1), "0:0 C", 8),
        (Song.metro(2), "0:0 C", 4),
    ],
    ids=["last beat", "last chord", "rows out of order", "late downbeat", "one bar at least"],
)
def test_the_chart_ends_on_a_bar_line(song, metro, chords, slashes):
    assert len(texts(song.render(metro=metro, chords=chords), "head")) == slashes


def test_a_first_chord_inside_a_bar_keeps_its_beat(song):
    voice = ElementTree.fromstring(song.render(chords="00:01.00  G")).find(".//voice")
    assert [element.tag for element in voice][1:] == ["Harmony", "Chord", "Chord"] * 2
    assert voice.findtext("Harmony/name") == "N.C."


@pytest.mark.parametrize(
    "options, labels",
    [
        (["--nashville", "--key", "G"], ["4/6", "N.C."]),
        (["--nashville"], ["C/E", "N.C."]),
        (["--modern-text-chords", "--key", "G"], ["C/E", "N.C."]),
        (["--modern", "--max-measures", 1], ["C/E"]),
        (["--modern", "--max-measures", 10**30], ["C/E", "N.C."]),
    ],
)
def test_chords_as_text(song, options, labels):
    score = song.render(*options, chords="0:0 C/E\n0:2 No Chord")
    assert texts(score, "StaffText/text") == labels


def test_melody_and_lyrics_count_from_the_first_downbeat(song):
    words = {"words": [{"s": "1.5", "w": 99}, {"s": 1, "w": "la"}]}
    metro = song.metro(6, db_time=1)
    score = song.render("--clef", "bass", metro=metro, melody=note(1, 1.5, 55), lyrics=words)
    assert texts(score, "pitch") == ["67"]
    assert (texts(score, "Chord/Lyrics/text"), texts(score, "Rest/Lyrics/text")) == (["la"], ["99"])
    assert texts(score, "defaultClef") == ["F"]


BAD_INPUT = {
    "distant chord": ({"chords": "00:1e12 C"}, "at most 1000000 beats"),
    "NaN stamp": ({"chords": "00:nan C"}, "not a finite number"),
    "dense beats": (
        {"metro": {"beats": [{"t": 1e-3}, {"t": 1e-3 + 1e-12}], "db_time": -1}},
        "at most",
    ),
    "infinite beat": ({"metro": {"beats": [{"t": 0}, {"t": inf}]}}, "not a finite number"),
    "NaN downbeat": ({"metro": Song.metro(db_time=nan)}, "first downbeat"),
    "endless bar": ({"metro": Song.metro(signature="1000000000000/4")}, "time signature"),
    "endless note": ({"melody": note(e=1e300)}, "at most 1000000 beats"),
    "absurd pitch": ({"melody": note(m=1e18)}, "not a pitch"),
    "NaN word": ({"lyrics": {"words": [{"s": nan, "w": "la"}]}}, "a word"),
    "endless labels": ({"chords": f"0:0 C{'m' * 10**6}\n999:0 G"}, "too long to print"),
    "not UTF-8": ({"chords": b"0:0 C\xff"}, "UnicodeDecodeError"),
    "truncated JSON": ({"metro": '{"beats": ['}, "JSONDecodeError"),
    "no beats": ({"metro": {}}, "KeyError"),
    "notes not a list": ({"melody": {"notes": {}}}, "must be a list"),
}


@pytest.mark.parametrize("case", BAD_INPUT)
def test_bad_input_is_a_clear_error_that_leaves_the_old_score(song, case):
    documents, message = BAD_INPUT[case]
    song.out.write_text("old")
    result = run(*song.arguments(**documents))
    assert result.returncode == 1 and message in result.stderr
    assert song.out.read_text() == "old"


def test_a_label_of_a_megabyte_is_printed(song):
    name = "/G" * 500_000 + "m"
    assert texts(song.render(chords="0:0 C" + name), "Harmony/name") == [name]


def test_fuzz_input_files_give_an_error_or_a_well_formed_score(song):
    generator = random.Random(7)
    odd = [nan, inf, -inf, 1e300, -1e300, 1e-300, 10**30, 0, -1, None, [], {}, "x", "\0<\ud800"]

    def maybe(value):
        return generator.choice(odd) if generator.random() < 0.04 else value

    def time():
        return maybe(round(generator.uniform(-1, 9), 2))

    outcomes = set()
    for _ in range(harness.fuzz_rounds(300)):
        signature = f"{maybe(generator.randint(0, 7))}/{maybe(8)}"
        documents = {
            "metro": {
                "beats": maybe([maybe({"t": maybe(beat / 2)}) for beat in range(4)]),
                "db_time": time(),
                "time_signatures": maybe([maybe({"signature": signature})]),
            },
            "chords": "\n".join(f"0:{time()} {root}{maybe('m')}" for root in "CFG"),
            "melody": maybe(
                {"notes": [{"s": time(), "e": time(), "m": maybe(m)} for m in (50, 70)]}
            ),
            "lyrics": maybe({"words": [maybe({"s": time(), "w": maybe("la")})]}),
        }
        grid = generator.choice([0.25, 0.5, 0.3, 1 / 3, 0.001, -1, 7, 1e-300, inf, 0])
        song.out.write_text("old")
        try:
            score = song.render(f"--grid={grid}", **documents)
        except (ValueError, TypeError, LookupError, ArithmeticError, SystemExit):
            assert song.out.read_text() == "old"
            outcomes.add("refused")
        else:
            assert texts(score, "Measure"), json.dumps(documents)
            outcomes.add("rendered")
    assert outcomes == {"refused", "rendered"}
