import json
from fractions import Fraction

import pytest
import quendral as q


@pytest.mark.parametrize(
    "notes, events",
    [
        ([(0.125, 0.2, 60.9), (2.375, 3, 62)], [(0, 0.25, 60), (2.5, 0.5, 62)]),
        ([(-3, -2, 60), (-1, -0.5, 62)], [(0, 0.25, 62)]),
        ([(0, 4, 60), (1, 2, 62)], [(0, 1, 60), (1, 1, 62)]),
        ([(0, 8, 60), (4, 5, 62), (2, 3, 64)], [(0, 4, 60)]),
    ],
    ids=["halves to even", "before the downbeat", "overlap", "out of order"],
)
def test_notes_are_snapped_and_freed_of_overlaps(tmp_path, notes, events):
    file = tmp_path / "melody.json"
    file.write_text(json.dumps({"notes": [{"s": s, "e": e, "m": m} for s, e, m in notes]}))
    assert q.quantized_melody(file, 4, 0.25, 0.5, True, beats=[0, 1], anchor=0) == events


@pytest.mark.parametrize(
    "second, options, events",
    [
        ((1.25, 1, 60), {}, [(0, 2.25, 60)]),
        ((1.25, 1, 62), {}, [(0, 1.25, 60), (1.25, 1, 62)]),
        ((1.5, 1, 60), {}, [(0, 1, 60), (1.5, 1, 60)]),
        ((1.25, 1, 60), {"merge_cap": 1}, [(0, 1.25, 60), (1.25, 1, 60)]),
    ],
    ids=["merged", "extended", "a rest", "too long to merge"],
)
def test_legato(second, options, events):
    assert q.polish_melody([(0, 1, 60), second], **options) == events


@pytest.mark.parametrize(
    "onsets, sung, written",
    [
        ([0, 3], [55, 64], [67, 76]),
        ([0, 3], [53, 70], [65, 70]),
        ([0, 2.75], [53, 70], [53, 70]),
        ([0, 1, 2, 3], [56, 58, 60, 62], [56, 58, 60, 62]),
        ([0, 3], [100, 27], [76, 63]),
    ],
    ids=["shift kept", "shift dropped", "one phrase", "upper median", "several octaves"],
)
def test_phrases_move_by_octaves(onsets, sung, written):
    events = [(onset, 1, pitch) for onset, pitch in zip(onsets, sung, strict=True)]
    assert [pitch for _, _, pitch in q.polish_melody(events)] == written


@pytest.mark.parametrize(
    "duration, offset, pieces",
    [
        (4, 1, [3, 1]),
        (2.5, 0, [2, 0.5]),
        (1, 3.75, [0.25, 0.75]),
        (12, 0, [4, 4, 4]),
        (0.004, 0, [0.004]),
        (1.1, 0, [1, 0.1]),
    ],
)
def test_sung_pieces(duration, offset, pieces):
    assert q.melody_parts(duration, offset) == pieces


def test_notes_are_cut_at_chord_changes_and_surrounded_by_rests():
    parts = q.expand_melody([(4.5, 0.5, 60), (5, 2, 62)], 4, chord_beats=(7, 6, 5, 6))
    quarter = Fraction(1, 4)
    assert q.melody_rows(parts, 4) == [
        [4, 0.5, None, None, None, None, False, None],
        [4.5, 0.5, None, None, None, None, True, 60],
        [5, 1, None, None, (0, quarter), "mel1_500", True, 62],
        [6, 1, None, (0, -quarter), None, None, True, 62],
        [7, 1, None, None, None, None, False, None],
    ]


def test_each_word_joins_the_row_in_which_it_starts():
    words = [(1000, "end"), (1, "b"), (1, "a"), (0.99, "Ho"), (-0.4, "pick")]
    assert q.assign_lyrics([[0], [1], [2], [3]], words) == ["pick Ho", "a b", None, "end"]
    assert q.assign_lyrics([[4]], words) == ["end"]
    assert q.assign_lyrics([], words) == []
