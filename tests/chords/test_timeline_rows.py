import random
import sys
import unicodedata

import faltrune
import pytest
from faltrune import Event

import harness


@pytest.mark.parametrize(
    ("line", "events"),
    [
        ("00:05  C", [Event(5.0, "C")]),
        ("01:07.50\tNo Chord \u00a0", [Event(67.5, "No Chord")]),
        ("01:60.00 G", [Event(120.0, "G")]),
        ("00:05.123456  Am7  ", [Event(5.123456, "Am7")]),
        ("00:05.00 \t", [Event(5.0, "\t")]),
        ("00:05.00 ", []),
        ("100:00.00  G", []),
        (" 00:05.00  C", []),
        ("00:05.  C", []),
    ],
)
def test_what_counts_as_a_row(line, events):
    assert faltrune._events(line) == events


def test_events_are_sorted_and_equal_times_keep_their_order():
    rows = "".join(f"00:0{i % 2}  {i}\r\n" for i in range(100))
    assert [int(event.chord) for event in faltrune._events(rows)] == [
        *range(0, 100, 2),
        *range(1, 100, 2),
    ]


def test_stamps_may_use_the_digits_of_any_script():
    for digit in filter(str.isdecimal, map(chr, range(sys.maxunicode + 1))):
        assert faltrune._seconds(f"00:0{digit}") == unicodedata.decimal(digit)
    with pytest.raises(ValueError, match="0:5"):
        faltrune._seconds("0:5")


def test_roots():
    roots = {
        "B♭m7": ("Bb", 10),
        "F♯": ("F#", 6),
        "Cb": ("Cb", 11),
        "B#": ("B#", 0),
        "Bbb": ("Bb", 10),
        "C/E": ("C", 0),
        **dict.fromkeys(["am", "No Chord", "H7", ""]),
    }
    assert {label: faltrune._root(label) for label in roots} == roots
    assert [bool(faltrune.ROOT.match(label)) for label in roots] == [*map(bool, roots.values())]


def test_an_event_is_an_immutable_value():
    event = Event(at=1.0, chord="C")
    assert len({event, Event(1, "C"), Event(1.0, "D"), Event(2.0, "C")}) == 3
    assert event != (1.0, "C")
    with pytest.raises(AttributeError):
        event.at = 2.0


def test_fuzz_rows_agree_with_the_published_pattern():
    rng = random.Random(9)
    pieces = [
        "\n00:04",
        "\n12:75.25",
        "\n٠١:٣٠.٥",
        "1",
        ".",
        ":",
        " ",
        "  ",
        "\t",
        "\x1f",
        "\u00a0",
    ]
    pieces += ["\r", "\x85", "\u2028", "C", "B♭", "No Chord", "\0", "\ud800", "²"]
    for _ in range(harness.fuzz_rounds(2000)):
        text = "".join(rng.choices(pieces, k=rng.randrange(14)))
        expected = [
            Event(int(row["stamp"][:2]) * 60 + float(row["stamp"][3:]), row["chord"])
            for row in map(faltrune.LINE.match, text.splitlines())
            if row
        ]
        assert faltrune._events(text) == sorted(expected, key=lambda event: event.at)
        untouched = "\n".join(text.splitlines()) + "\n" * text.endswith("\n")
        assert faltrune.combine_chord_timelines(text, "") == untouched
