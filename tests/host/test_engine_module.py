import subprocess
import sys

import pytest

import harness

ENGINE = harness.APP / "engine"


@pytest.fixture
def infer_key(tmp_path, monkeypatch):
    monkeypatch.syspath_prepend(ENGINE)
    import VLServer

    def infer_key(chords):
        """Each chord lasts two seconds, below a key row that is not to be believed."""
        rows = [f"00:{2 * i:02}.00  {chord}" for i, chord in enumerate(chords.split())]
        (tmp_path / "chords.txt").write_text("\n".join(["00:00.00  F#m", *rows]), encoding="utf-8")
        return VLServer.infer_key(tmp_path / "chords.txt")

    return infer_key


@pytest.mark.parametrize(
    ("chords", "key"),
    [
        ("C G Am F", "C"),
        ("Am F C G", "Am"),
        ("Gm7 C7 Fmaj7 Fmaj7", "F"),
        ("Bm7b5 E7 Am Am", "Am"),
        ("N.C. E♭ A♭/C B♭sus4 E♭", "Eb"),
        ("A7 D7 A7 A7 E7 D7 A7 E7", "A"),
        ("C#m F#m G# C#m", "C#m"),
        ("Gb Cb Db Gb", "Gb"),
        ("F# B C# F#", "F#"),
        ("D# G# A# D#", "Eb"),
        ("N.C.", "C"),
    ],
)
def test_key_of_a_progression(infer_key, chords, key):
    assert infer_key(chords) == key


def test_long_chords_outweigh_short_ones(tmp_path, monkeypatch):
    monkeypatch.syspath_prepend(ENGINE)
    import VLServer

    file = tmp_path / "lengths.txt"
    for change, key in [("00:01", "G"), ("00:59", "C")]:
        file.write_text(f"00:00  Em\n00:00.50  C\n{change}  G\n01:00  Em\n01:00.50  No Chord\n")
        assert VLServer.infer_key(file) == key


def test_importing_the_engine_module_stays_light():
    program = "import sys, VLServer; sys.exit(bool({'numpy', 'torch'} & set(sys.modules)))"
    subprocess.run([sys.executable, "-B", "-c", program], cwd=ENGINE, check=True)
