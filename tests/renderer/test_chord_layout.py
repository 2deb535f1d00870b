"""From a chord timeline to rhythm slashes, and the spelling of keys and chords."""

import sys
from fractions import Fraction

import pytest
import quendral as q
from hypothesis import given
from hypothesis import strategies as st


def test_timeline_reading(tmp_path):
    file = tmp_path / "chords.txt"
    file.write_bytes(
        "# comment\r\n\r00:00.00 F\n00:00.00 F\n00:02.50\u00a0Bbmaj7 \u2028"
        "00:04.00\n  01:60.00  No Chord\n00:00.00 F\n-1:75 F".encode()
    )
    rows = [(0, "F"), (2.5, "Bbmaj7"), (120, "No Chord"), (0, "F"), (15, "F")]
    assert q.parse_chords(file) == rows


@pytest.mark.parametrize("stamp", ["Key", "1.5:00", "0:0:1", "\ufeff00:01", ":1"])
def test_a_bad_stamp_is_refused(stamp):
    with pytest.raises(ValueError):
        q.seconds(stamp)


def test_beat_coordinates_follow_the_tempo_and_continue_past_the_edges():
    beats = [1, 2, 2, 2.5, 2.75]
    times = [0, 1.5, 2, 2.25, 2.75, 3.25]
    assert [q.beat_coord(t, beats, anchor=1) for t in times] == [-2, -0.5, 1, 1.5, 3, 5]
    for t, flat in [(0, [1, 1, 2]), (2, [1, 2, 2])]:
        with pytest.raises(ZeroDivisionError):
            q.raw_beat_coord(t, flat)
    with pytest.raises(IndexError):
        q.raw_beat_coord(0, [1])


@pytest.mark.parametrize(
    "rows, grid, events",
    [
        ([(0.25, "C"), (0.75, "D"), (2.25, "E")], 0.5, [(0, "C"), (1, "D"), (2, "E")]),
        ([(-3, "F"), (-1, "C"), (4, "C")], 0.5, [(0, "C")]),
        ([(0, "C"), (2, "F"), (3, "C")], 0.25, [(0, "C"), (2, "F"), (3, "C")]),
        ([(0, "C"), (2, "F"), (2.75, "C")], 0.25, [(0, "C")]),
        ([(0, "C"), (2, "F"), (2.1, "C"), (4, "G")], 1, [(0, "C"), (4, "G")]),
        ([], 0.5, []),
    ],
    ids=["halves to even", "pick-up", "a full beat", "passing", "replaced by a repeat", "empty"],
)
def test_quantising(rows, grid, events):
    assert q.quantized_events(rows, [0, 1], grid, 0) == events


def test_held_chords_are_announced_again_but_silence_is_not():
    events = [(0, "No Chord"), (14, "C"), (33, "G")]
    assert q.add_periodic_bar_events(events, 36) == [
        (0, "No Chord"),
        (14, "C"),
        (20, "C"),
        (28, "C"),
        (32, "C"),
        (33, "G"),
    ]


def test_segments_end_at_bar_lines_and_only_the_first_is_labelled():
    assert q.split_segments([(2, "C"), (9, "G"), (12, "D")], 12) == [
        (2, 2, "C", "C"),
        (4, 4, "C", None),
        (8, 1, "C", None),
        (9, 3, "G", "G"),
    ]


@pytest.mark.parametrize(
    "beats, offset, pieces",
    [
        (2, 1.25, [0.75, 1, 0.25]),
        (0, 0.5, [1]),
        (0.6, 0, [0.5, 0.1]),
        (1.6, 0.9, [0.1, 1, 0.5]),
        (2, 0.999, [1, 1]),
    ],
)
def test_slash_pieces(beats, offset, pieces):
    assert q.duration_parts(beats, offset) == pieces


@given(st.integers(1, 900), st.integers(0, 399))
def test_pieces_add_up_off_the_grid_too(length, offset):
    for cut, boundary in [(q.duration_parts, 100), (q.melody_parts, 400)]:
        position = offset
        for piece in cut(length / 100, offset / 100):
            end = position + round(piece * 100)
            assert end > position and position // boundary == (end - 1) // boundary
            position = end
        assert position == offset + length


def test_short_slashes_are_slurred_within_a_chord_only():
    segments = [(1.25, 1, "C", "C"), (2.25, 0.75, "G", "G"), (3, 1, "G", "G"), (4, 1, "G", "G")]
    step = Fraction(3, 16)
    assert q.expand_notes(segments, beats_per_bar=3) == [
        (1.25, 0.75, "C", None, (0, step), "vl0_125", True),
        (2, 0.25, None, (0, -step), None, None, True),
        (2.25, 0.75, "G", None, (1, Fraction(-9, 16)), "vl2_225", True),
        (3, 1, None, (-1, Fraction(9, 16)), None, None, True),
        (4, 1, "G", None, None, None, True),
    ]


def test_an_off_grid_slur_spans_the_nearest_simple_fraction():
    for hundredths in range(1, 25):
        start = 1 - hundredths / 100
        first = q.expand_notes([(start, 1, "C", None)])[0]
        assert first[4] == (0, Fraction(1 - start).limit_denominator(16) / 4)


def test_music21_names_only_the_odd_lengths(monkeypatch):
    monkeypatch.setattr(q, "m21_duration", None)
    assert q.notation_duration(1.5) == ("quarter", 1)
    assert q.m21_duration is None
    assert q.notation_duration(0.125) == ("32nd", 0)
    assert q.notation_duration(3.5) == ("half", 2)
    assert q.notation_duration(0.01) == ("quarter", 0)  # which music21 calls "inexpressible"


def test_without_music21_odd_lengths_fall_back_for_good(monkeypatch):
    monkeypatch.setattr(q, "m21_duration", None)
    with monkeypatch.context() as missing:
        missing.setitem(sys.modules, "music21.duration", None)
        assert q.notation_duration(0.499) == ("eighth", 0)
    assert q.notation_duration(0.125) == ("quarter", 0)


def test_key_signatures():
    keys = {"Cb": -7, "Fb": 4, "B#": 0, "A#m": 7, "E#m": -4, "m": None, "c": None, " C": None}
    assert {key: q.key_fifths(key) for key in keys} == keys


@pytest.mark.parametrize("clef, line", [("treble", "B"), ("bass", "D"), ("alto", "B")])
def test_a_slash_never_needs_an_accidental(clef, line):
    for fifths in range(-7, 8):
        scale = q.CIRCLE[7 + fifths : 14 + fifths]
        [name] = [note for note in scale if note[0] == line]
        pitch, tpc = q.slash_spelling(fifths, clef)
        assert (pitch % 12, tpc) == (q.pitch_class(name), q.CIRCLE.index(name) + 6)


def test_spelling_tables_agree_with_the_line_of_fifths():
    assert all(q.CIRCLE[tpc - 6] == name for name, tpc in q.ROOT_TPC.items())
    for fifths, foreign in [(None, "b"), (3, "b"), (-1, "#")]:
        for midi in range(-12, 12):
            name = q.CIRCLE[q.melody_tpc(midi, fifths) - 6]
            assert q.pitch_class(name) == midi % 12 and foreign not in name


@pytest.mark.parametrize(
    "chord, key, number",
    [
        ("C7/Bb", "C", "17/b7"),
        ("Cb", " C ", "7"),
        ("Db", "Ebm", "b7"),
        ("C/H", "G", "4/H"),
        ("NC", "C", "NC"),
        ("Am", "H", "Am"),
        ("No Chord", "", "N.C."),
    ],
)
def test_nashville_numbers(chord, key, number):
    assert q.nashville_name(chord, key) == number


@given(st.lists(st.sampled_from(["C", "Eb", "/", "/G", "#", "b", "m", "♭", "\n"]), max_size=6))
def test_labels_are_split_as_the_published_pattern_says(pieces):
    label = expected = "".join(pieces)
    if match := q.CHORD_PARTS.match(label):
        root, suffix, bass = match.groups()
        expected = q.NASHVILLE_DEGREES[q.pitch_class(root)] + suffix
        expected += "/" + q.NASHVILLE_DEGREES[q.pitch_class(bass)] if bass else ""
    assert q.nashville_name(label, "C") == expected
