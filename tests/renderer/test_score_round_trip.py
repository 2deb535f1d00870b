"""Random songs, rendered by the program and read back by the score reader."""

import itertools
from fractions import Fraction
from xml.etree import ElementTree

import ruskelin
from hypothesis import given, settings
from hypothesis import strategies as st
from song_files import Song

# Each label of the timeline, and how the score spells it.
SYMBOLS = {
    "C": "C",
    "F#m(7)": "F#m7",
    "Bb(maj7)/D": "Bbmaj7/D",
    "Dsus4(7)": "D7sus4",
    "Cb": "Cb",
    "No Chord": "N.C.",
}


@st.composite
def songs(draw):
    """Uneven beats; chords a beat or more apart, so that none is dropped as a passing chord."""
    intervals = draw(st.lists(st.floats(0.3, 0.9), min_size=80, max_size=80))
    times = list(itertools.accumulate(intervals, initial=0.0))
    pickup = draw(st.integers(0, 3))

    def seconds(beat):
        whole, part = divmod(beat + pickup, 1)
        return times[int(whole)] + part * intervals[int(whole)]

    chords, beat, label = {}, draw(st.integers(0, 30)) / 4, None
    for length in draw(st.lists(st.integers(4, 40), min_size=1, max_size=7)):
        label = draw(st.sampled_from([other for other in SYMBOLS if other != label]))
        chords[beat] = label
        beat += length / 4

    notes, beat = [], 0
    note = st.tuples(st.integers(0, 16), st.integers(1, 20), st.integers(40, 90))
    for gap, length, pitch in draw(st.lists(note, max_size=8)):
        start, beat = beat + gap / 4, beat + (gap + length) / 4
        notes.append({"s": seconds(start), "e": seconds(beat), "m": pitch})

    numerator = draw(st.integers(1, 12))
    documents = {
        "metro": {
            "beats": [{"t": t} for t in times],
            "db_time": times[pickup],
            "time_signatures": [{"signature": f"{numerator}/{draw(st.sampled_from([4, 8]))}"}],
        },
        "chords": "\n".join(f"00:{seconds(beat):05.2f}  {label}" for beat, label in chords.items()),
    }
    return documents, numerator, chords, {"notes": notes}


def check_bars_and_slurs(score, numerator):
    """Every bar is full, and both ends of every slur point at each other."""
    slurs = {"next": set(), "prev": set()}
    for index, bar in enumerate(ElementTree.fromstring(score).iter("Measure")):
        beat = Fraction(0)
        for element in bar.find("voice"):
            for direction, found in slurs.items():
                for location in element.iterfind(f"Spanner/{direction}/location"):
                    other_bar = index + int(location.findtext("measures", "0"))
                    other_beat = beat + 4 * Fraction(location.findtext("fractions", "0"))
                    found.add(frozenset({(index, beat), (other_bar, other_beat)}))
            if element.tag in ("Chord", "Rest"):
                beat += Fraction(ruskelin.duration(element, numerator))
        assert beat == numerator
    assert slurs["next"] == slurs["prev"]


def printed_chords(file, numerator):
    return {
        measure["sourceIndex"] * numerator + chord["beat"]: chord["symbol"]
        for measure in ruskelin.read_mscx(file)
        for chord in measure["chords"]
    }


@settings(max_examples=150)
@given(songs())
def test_bars_are_full_and_chords_return_at_their_beats(tmp_path_factory, generated):
    documents, numerator, chords, melody = generated
    song = Song(tmp_path_factory.mktemp("song"))

    check_bars_and_slurs(song.render(**documents), numerator)
    printed = printed_chords(song.out, numerator)
    assert chords.keys() <= printed.keys()
    for beat, symbol in printed.items():
        sounding = [label for start, label in chords.items() if start <= beat]
        assert symbol == (SYMBOLS[sounding[-1]] if sounding else "N.C.")

    # A rest is cut at beats only, so among rests a symbol off the beat moves to the rest's start.
    check_bars_and_slurs(song.render("--grid", 1, **documents), numerator)
    on_beats = printed_chords(song.out, numerator)
    check_bars_and_slurs(song.render("--grid", 1, melody=melody, **documents), numerator)
    with_melody = printed_chords(song.out, numerator)
    played = {beat: symbol for beat, symbol in on_beats.items() if symbol != "N.C."}
    assert played.items() <= with_melody.items()
    check_bars_and_slurs(song.render(melody=melody, **documents), numerator)
