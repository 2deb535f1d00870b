from fractions import Fraction
from xml.etree import ElementTree

import pytest
import quendral as q

SCORE = """\
<?xml version="1.0" encoding="UTF-8"?>
<museScore version="4.50">
  <Score>
    <Division>480</Division>
    <metaTag name="workTitle">R&amp;B &quot;n&#x27;&quot;</metaTag>
    <Part>
      <Staff id="1">
        <StaffType group="pitched">
          <name>stdNormal</name>
          </StaffType>
        </Staff>
      <trackName>Piano</trackName>
      <Instrument id="piano">
        <longName>Piano</longName>
        <shortName>Pno.</shortName>
        <trackName>Piano</trackName>
        <instrumentId>keyboard.piano</instrumentId>
        </Instrument>
      </Part>
    <Staff id="1">
      <VBox>
        <height>10</height>
        <Text>
          <style>title</style>
          <text>R&amp;B &quot;n&#x27;&quot;</text>
          </Text>
        </VBox>

      <Measure>
        <voice>
          <KeySig>
            <concertKey>-1</concertKey>
            </KeySig>
          <TimeSig>
            <sigN>1</sigN>
            <sigD>4</sigD>
            </TimeSig>
          <Harmony>
            <root>12</root>
            <base>10</base>
            <name>m7</name>
            </Harmony>
          <Chord>
            <durationType>quarter</durationType>
            <Note>
              <pitch>70</pitch>
              <tpc>12</tpc>
              <head>slash</head>
              </Note>
            </Chord>

          </voice>
        </Measure>
      </Staff>
    </Score>
  </museScore>
"""

MEASURE = """\
      <Measure len="6/4">
        <LayoutBreak>
          <subtype>line</subtype>
          </LayoutBreak>
        <voice>
          <Chord>
            <dots>1</dots>
            <durationType>eighth</durationType>
              <Spanner type="Slur">
                <prev>
                  <location>
                    <measures>-1</measures>
                    </location>
                  </prev>
                </Spanner>
              <Spanner type="Slur">
                <Slur>
                  <eid>vl0</eid>
                  </Slur>
                <next>
                  <location>
                    <fractions>-1/1</fractions>
                    </location>
                  </next>
                </Spanner>
            <Lyrics>
              <text>&lt;la&gt;</text>
              </Lyrics>
            <Note>
              <pitch>61</pitch>
              <tpc>21</tpc>
              </Note>
            </Chord>

          <StaffText>
            <style>staff</style>
            <text>N.C.</text>
            </StaffText>
          <Rest>
            <durationType>half</durationType>
            </Rest>

          </voice>
        </Measure>
"""


def measures(segments, **options):
    return list(ElementTree.fromstring(q.render("", segments, False, **options)).iter("Measure"))


def test_the_document_to_the_byte():
    segments = [(0, 1, "Bbm(7)/Ab", "Bbm(7)/Ab")]
    assert q.render('R&B "n\'"', segments, False, beats_per_bar=1, key_fifths=-1) == SCORE


def test_a_measure_to_the_byte():
    rows = [
        [6, 0.75, None, (-1, Fraction(0)), (0, Fraction(-1)), None, True, 61],
        [7, 2, "No Chord", None, None, None, False, None],
        [12, 1, "C", None, None, None, True, None],
    ]
    grouped = q.rows_to_measures(rows, ["<la>", "", None], 6, None, max_measures=2)
    assert list(grouped) == [1]
    assert q.measure_xml(2, grouped[1], False, True, True, 6, 8) == MEASURE


@pytest.mark.parametrize(
    "label, tag, children",
    [
        ("C", "Harmony", {"root": "14"}),
        ("Dsus4(7)", "Harmony", {"root": "16", "name": "7sus4"}),
        ("G(maj7)(6)(b5)", "Harmony", {"root": "15", "name": "maj76(b5)"}),
        ("C/H", "Harmony", {"root": "14", "name": "/H"}),
        ("B♭m", "Harmony", {"root": "19", "name": "♭m"}),
        ("No Chord", "Harmony", {"name": "N.C."}),
        ("C/Fb", "StaffText", {"style": "staff", "text": "C/Fb"}),
    ],
)
def test_chord_symbols(label, tag, children):
    element = ElementTree.fromstring(q.harmony_xml(label))
    assert (element.tag, {child.tag: child.text for child in element}) == (tag, children)


def test_a_label_that_is_no_chord_prints_nothing():
    labels = ("N.C.", "NC", "am", "\x01C", "No Chord\x01")
    assert [q.harmony_xml(label) for label in labels] == [""] * len(labels)


@pytest.mark.parametrize("text_chords", [False, True])
def test_characters_that_xml_forbids_are_left_out(text_chords):
    def score(noise):
        label = f"C{noise}m/G"
        lyrics = [(0, f"é{noise}\t𝄞"), (1, noise)]
        return q.render(f"a{noise}b", [(0, 4, label, label)], text_chords, lyrics=lyrics)

    assert score("\0\x01\x0b\x1f\ud800\udfff\ufffe\uffff") == score("")
    assert "é\t𝄞" in score("")


def test_bars_without_rows_are_silent_and_every_fourth_ends_a_line():
    bars = measures([(24, 3, "C", "C")], beats_per_bar=3)
    assert [len(bar.findall("voice/Rest")) for bar in bars] == [3] * 8 + [0]
    assert [name.text for name in bars[1].iter("name")] == ["N.C."] * 3
    assert [n for n, bar in enumerate(bars, 1) if bar.findall("LayoutBreak")] == [4, 8]
    [only] = measures([(0, 4, "C", "C")], max_measures=0)
    assert len(only.findall("voice/Rest")) == 4


def test_no_slur_leads_into_or_out_of_a_sung_bar():
    segments = q.split_segments([(0, "C"), (3.5, "F"), (7.5, "G")], 12)
    assert [len(bar.findall(".//Spanner")) for bar in measures(segments)] == [1, 2, 1]
    sung = measures(segments, melody=[(4, 1, 60)])
    assert [len(bar.findall(".//Spanner")) for bar in sung] == [0, 0, 0]


@pytest.mark.parametrize(
    "call, error",
    [
        (lambda: q.expand_notes([(0, 1, "C")]), ValueError),
        (lambda: q.polish_melody([(0, 1, 60, 0)]), ValueError),
        (lambda: q.quantized_events([("0", "C")], [0, 1], 1, 0), TypeError),
        (lambda: q.expand_melody([(0, 1, 60)], 0), ZeroDivisionError),
        (lambda: q.split_segments([(0, "C")], 1e300), ValueError),
        (lambda: q.render("", [(1e15, 1, "C", "C")], False), ValueError),
        (lambda: q.chord_xml(1, None, False, pitch=60), ValueError),
    ],
)
def test_malformed_arguments_raise(call, error):
    with pytest.raises(error):
        call()
