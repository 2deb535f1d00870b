import json
import random
import uuid
from xml.etree.ElementTree import ParseError

import pytest
import ruskelin

import harness


def chord(name):
    return f"<Harmony><name>{name}</name></Harmony>"


def note(value, more=""):
    return f"<Chord><durationType>{value}</durationType>{more}</Chord>"


def text(tag, words):
    return f"<{tag}><text>{words}</text></{tag}>"


def bar(*voice):
    return f"<Measure><voice>{''.join(voice)}</voice></Measure>"


def score(*measures):
    staff = f"<Staff><VBox/>{''.join(measures)}</Staff>"
    return f"<Score><Part><Staff/></Part>{staff}<Staff>{bar(chord('B'))}</Staff></Score>"


def placed(measure):
    return [(each["beat"], each["symbol"]) for each in measure["chords"]]


@pytest.fixture
def read(tmp_path):
    def read(document):
        file = tmp_path / "chart.mscx"
        file.write_bytes(document if isinstance(document, bytes) else document.encode())
        return ruskelin.read_mscx(file=file)

    return read


def test_the_measure_list_to_the_byte(read):
    (measure,) = read(score(bar(chord("C"), text("Expression", "rit."))))
    ids = [each["id"] for each in (measure, *measure["chords"], *measure["annotations"])]
    assert len(set(ids)) == 3
    assert all(str(uuid.UUID(each, version=4)) == each for each in ids)
    assert json.dumps(measure) == (
        f'{{"id": "{ids[0]}", "number": 1, "sourceIndex": 0, "numerator": 4, "denominator": 4, '
        f'"chords": [{{"id": "{ids[1]}", "beat": 0.0, "symbol": "C"}}], '
        f'"annotations": [{{"id": "{ids[2]}", "kind": "expression", "beat": 0.0, "text": "rit."}}],'
        ' "breakAfter": false, "isHidden": false}'
    )


def test_notes_of_the_first_voice_place_chords_and_texts(read):
    first = [chord("C"), note("eighth"), text("StaffText", " B♭7 "), "<Tuplet/><Rest/>", chord("")]
    first += [text("StaffText", " C7sus4 "), text("StaffText", " "), text("RehearsalMark", " A ")]
    first += [note("half", text("Lyrics", "la ") + text("Lyrics", " ") + text("Lyrics", "lo"))]
    first += [chord("C"), "</voice><voice>", chord("D"), text("StaffText", "unread")]
    (measure,) = read(score(bar(*first)))
    assert placed(measure) == [(0.0, "C"), (0.5, "Bb7"), (3.5, "C")]
    assert [(each["kind"], each["beat"], each["text"]) for each in measure["annotations"]] == [
        ("smallText", 1.5, "C7sus4"),
        ("rehearsalMark", 1.5, " A "),
        ("smallText", 1.5, "la"),
        ("smallText", 1.5, "lo"),
    ]


def test_numbers_signatures_and_line_breaks(read):
    measures = read(
        score(
            bar("<TimeSig><sigN>3</sigN><sigD>8</sigD></TimeSig>"),
            '<Measure number="9"><LayoutBreak><subtype>line</subtype></LayoutBreak></Measure>',
            '<Measure number=""><LayoutBreak><subtype>page</subtype></LayoutBreak></Measure>',
            bar("<TimeSig/><TimeSig><sigN>6</sigN></TimeSig>", note("measure"), chord("G")),
        )
    )
    keys = ("number", "sourceIndex", "numerator", "denominator", "breakAfter")
    assert [tuple(measure[key] for key in keys) for measure in measures] == [
        (1, 0, 3, 8, False),
        (9, 1, 3, 8, True),
        (3, 2, 3, 8, False),
        (4, 3, 6, 8, False),
    ]
    assert placed(measures[3]) == [(6.0, "G")]


def test_nested_chords_are_spread_only_over_a_measure_without_voice(read):
    content = f"{note('half')}{chord('C')}<x>{chord('G')}{chord('G')}</x>"
    without, with_voice = read(score(f"<Measure>{content}</Measure>", bar(content)))
    assert placed(without) == [(2.0, "C"), (4 / 3, "G")]
    assert placed(with_voice) == [(2.0, "C")]


ENTITIES = "".join(f'<!ENTITY e{i + 1} "{f"&e{i};" * 10}">' for i in range(10))
BAD_SCORES = {
    "no measures": ("<Score><Staff/></Score>", ValueError, "^The engine score has no measures$"),
    "number": (score('<Measure number="14.0"/>'), ValueError, "'14.0'"),
    "empty bass": (score(bar("<Harmony><base/></Harmony>")), ValueError, "''"),
    "huge meter": (score(bar(f"<TimeSig><sigN>{10**30}</sigN></TimeSig>")), ValueError, "large"),
    "dots": (score(bar(note("half", "<dots>-5000</dots>"))), OverflowError, "-5000"),
    "endless bar": (score(bar(note("half", "<dots>-1022</dots>") * 3)), OverflowError, "long"),
    "truncated": (score(bar())[:-9], ParseError, "line 1"),
    "not UTF-8": (b"<Score>\xff</Score>", ParseError, "line 1"),
    "entity bomb": (f'<!DOCTYPE s [<!ENTITY e0 "x">{ENTITIES}]><s>&e10;</s>', ParseError, "limit"),
}


@pytest.mark.parametrize(("document", "error", "message"), BAD_SCORES.values(), ids=BAD_SCORES)
def test_bad_scores_are_refused(read, document, error, message):
    with pytest.raises(error, match=message):
        read(document)


def test_deep_nesting_and_long_labels_are_read(read):
    nest = "<Harmony>" * 200_000 + "<root>15</root>" + "</Harmony>" * 200_000
    label = "C" + "b9" * 500_000 + "!"
    deep, long = read(score(f"<Measure>{nest}</Measure>", bar(text("StaffText", label))))
    assert placed(deep) == [(0.0, "G")]
    assert long["annotations"][0]["text"] == label


def test_fuzz_odd_scores_give_valid_json_or_an_error(read):
    rng = random.Random(11)
    tags = ["voice", "Harmony", "Chord", "StaffText", "TimeSig", "sigN", "root", "base", "name"]
    tags += ["text", "dots", "duration", "durationType", "Lyrics"]
    values = ["", "", " ", "0", "14", "-1023", str(2**63 - 1), str(-(2**63)), "٣", "♭", "measure"]

    def elements(depth):
        return "".join(
            f'<{tag} z="{rng.choice(values)}" n="{rng.choice(values)}">'
            f"{rng.choice(values)}{elements(depth - 1)}</{tag}>"
            for tag in rng.choices(tags, k=rng.randrange(5) if depth else 0)
        )

    for _ in range(harness.fuzz_rounds(300)):
        try:
            measures = read(score(f"<Measure>{elements(3)}</Measure>"))
        except (ValueError, OverflowError):
            continue
        json.dumps(measures, allow_nan=False)
        assert all(symbol for _, symbol in placed(measures[0]))
