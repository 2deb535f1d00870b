from xml.etree.ElementTree import fromstring

import pytest
import ruskelin


@pytest.mark.parametrize(
    ("content", "symbol"),
    [
        ("<root>14</root><name>7</name><base> +18 </base>", "C7/E"),
        ("<info><root>19</root><name>♭m</name></info>", "Bbm"),
        ("<root>x</root><name>F♯°Δø</name>", "F#dimmajø"),
        ("<root>17</root><name>cmaj7</name>", "Acmaj7"),
        ("<root>15</root><name/><text>sus4</text>", "Gsus4"),
        ("<root>6</root><base>26</base>", "Fb/B#"),
        ("<root>5</root><base>27</base>", "C/C"),
        (f"<root>-15</root><base>{10**30}</base>", "C/C"),
        ("<name>N.C.</name>", "N.C."),
        ("<base>18</base>", "/E"),
        ("", ""),
    ],
)
def test_harmony(content, symbol):
    assert ruskelin.harmony(fromstring(f"<Harmony>{content}</Harmony>")) == symbol


@pytest.mark.parametrize(
    ("content", "beats"),
    [
        ('<duration z="1" n="12"/><dots>x</dots>', 1 / 12 * 4),
        ('<duration z="x" n="0"/><durationType>whole</durationType>', 4),
        ("<duration>3/4</duration><durationType>16th</durationType>", 0.25),
        ("<durationType>half</durationType><dots>1</dots>", 3),
        ("<durationType>eighth</durationType><dots>2</dots>", 0.875),
        ("<durationType>32nd</durationType><dots/>", 0.125),
        ("<durationType>measure</durationType>", 6),
        ("<durationType>breve</durationType>", 1),
        ("", 1),
    ],
)
def test_duration(content, beats):
    assert ruskelin.duration(node=fromstring(f"<Rest>{content}</Rest>"), numerator=6) == beats


def test_which_texts_are_chord_symbols():
    chords = ["c/e", "F#m7b5", "C(add 9)", "C7#9b13", "Cø7", "CΔ7", "B♭", "N.C.", "nc", "b7"]
    others = ["No Chord", "C7sus4", "C6/9", "C+", "H7", "Cm/E7", "4m", "#4", "b7/5", ""]
    assert [text for text in chords + others if ruskelin.CHORD.fullmatch(text)] == chords
