import subprocess
import sys

import faltrune
import pytest
from faltrune import Event, combine_chord_timelines


def timeline(rows: str) -> str:
    """Timeline text from a shorthand such as "0 C, 2.5 G", in seconds."""
    pairs = (row.split(maxsplit=1) for row in rows.split(", "))
    return "".join(f"00:{float(seconds):05.2f}  {label}\n" for seconds, label in pairs)


CASES = {
    "inversion": ("2 Gm7, 4 C/E, 6 F", "2.1 Bb, 4 G, 6 F", "2 Gm7/Bb, 4 C/E, 6 F"),
    "passing note": ("0 C, 4 G", "0 C, 3.4 D", "0 C, 4 G/D"),
    "half the window": ("0 C, 4 G", "0 No Chord, 2 E", "0 C/E, 4 G/E"),
    "less than half": ("0 C, 4 G", "0 NC, 2.01 E", "0 C, 4 G/E"),
    "semitone above": ("0 B, 4 Db", "0 C", "0 B, 4 Db/C"),
    "tie goes to the first, as first spelled": ("0 C", "0 A#, 1 Bb, 2 E, 2.5 E", "0 C/A#"),
    "last chord lasts four seconds": ("0 C", "0 E, 2 N.C., 4 G", "0 C/E"),
    "unreadable bass ends the note": ("0 C", "0 E, 1 ?", "0 C"),
    "key row": ("0 Am, 0 C", "0 E", "0 Am, 0 C/E"),
    "rows out of order": ("4 G, 0 C", "0 E", "4 G, 0 C/E"),
    "bass out of order": ("0 C", "3 C, 0 E♭", "0 C/Eb"),
    "no chord ends the window": ("0 C, 1 No Chord", "0 E, 1 G", "0 C/E, 1 No Chord"),
}


@pytest.mark.parametrize(("main", "bass", "combined"), CASES.values(), ids=CASES)
def test_combination(main, bass, combined):
    assert combine_chord_timelines(timeline(main), timeline(bass)) == timeline(combined)


def test_only_rewritten_rows_change_their_spacing():
    main = "title\r\n00:00 C \r\n100:00.00  D\r\n00:04\tE \r"
    combined = combine_chord_timelines(main_timeline=main, bass_timeline="00:00 E")
    assert combined == "title\n00:00  C/E\n100:00.00  D\n00:04\tE "


def test_coverage_of_the_dominant_bass():
    events = [Event(0.0, "E"), Event(2.0, "G"), Event(3.0, "Em")]
    assert faltrune._bass_over(events, 1.0, 5.0) == ("E", 4, 0.75)
    assert faltrune._bass_over(events, 5.0, 5.0) is None


@pytest.mark.parametrize(
    ("sabotage", "status", "output"),
    [
        ("pass", 0, "faltrune self-check passed\n"),
        ("faltrune.combine_chord_timelines = lambda main, bass: main", 1, ""),
    ],
)
def test_self_check_compares_even_with_assertions_off(sabotage, status, output):
    program = f"import faltrune; {sabotage}; faltrune.run()"
    result = subprocess.run([sys.executable, "-O", "-c", program], capture_output=True, text=True)
    assert (result.returncode, result.stdout) == (status, output)
    assert result.stderr.endswith("AssertionError\n") == bool(status)
