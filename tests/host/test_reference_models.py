"""The reference models keep their contracts and compute from what they are given."""

import json

import brathmor
import gessamir
import numpy as np
import pytest
import scipy.signal
import soundfile
import vintrago

import demo_song
import harness
import reference_models


@pytest.fixture(scope="module")
def folder(tmp_path_factory):
    folder = tmp_path_factory.mktemp("models")
    reference_models.write_models(folder)
    return folder


@pytest.fixture
def models(folder, monkeypatch):
    """The compiled runners, which check digests, shapes, types and finiteness on every run."""
    monkeypatch.syspath_prepend(harness.APP / "engine")
    return vintrago.models(folder)


@pytest.fixture
def decoder(folder):
    return json.loads((folder / "chord-decoder.json").read_text(encoding="utf-8"))


def hear_rhythm(model, samples):
    features = gessamir.rhythm_features(samples)
    heads = model.predict(gessamir.rhythm_inputs(features))
    return {name: head[:, : len(features)] for name, head in heads.items()}


@pytest.mark.parametrize(
    ("bpm", "beats_per_bar", "gain"), [(72, 4, 1), (96, 3, 1), (120, 4, 0.05), (150, 3, 1)]
)
def test_rhythm_heads_decode_to_the_songs_grid(models, tmp_path, bpm, beats_per_bar, gain):
    song = demo_song.synthesize(tmp_path / "song.wav", bpm, beats_per_bar, bars=10)
    lead_in = 0.8
    samples = np.pad(gain * soundfile.read(song.path)[0], (round(lead_in * 44100), 0))

    metro = brathmor.decode_rhythm(hear_rhythm(models[1], samples), len(samples) / 44100)

    assert metro["time_signatures"][0]["signature"] == song.meter
    for name, truth in (("beats", song.beats), ("downbeats", song.downbeats)):
        found = np.array([beat["t"] for beat in metro[name]]) - lead_in
        inside = found[(found > -0.1) & (found < song.duration - 0.1)]
        assert inside == pytest.approx(truth, abs=0.04)


@pytest.mark.parametrize(
    ("key", "chords"),
    [
        ("C", ["C", "Am", "F", "G"]),
        ("Am", ["Am", "F", "C", "G"]),
        ("Eb", ["Eb", "Cm", "Ab", "Bb7"]),
        ("F#m", ["F#m", "Bm", "G#dim", "C#7"]),
        ("G", ["G", "Cmaj7", "Am7", "D"]),
    ],
)
def test_chord_heads_name_the_key_and_every_bar(models, decoder, tmp_path, key, chords):
    song = demo_song.synthesize(tmp_path / "song.wav", chords=chords, bars=8)
    samples = scipy.signal.resample_poly(soundfile.read(song.path)[0], 1, 2)

    heads = models[0].predict(gessamir.chord_inputs(samples, song.beats, song.downbeats))

    count = int(heads["mask"].sum())
    assert count == 2 * len(song.beats) - 1
    assert decoder["keyLookupTable"][str(heads["key"][0, :count].sum(0).argmax())] == key
    path = brathmor.chord_path(heads["chord_type"][0, :count], decoder)
    names = [brathmor.chord_name(int(number), decoder, key) for number in path]
    assert names == list(np.repeat(song.chords, 8)[:count])


def test_a_bass_line_alone_is_heard_as_chords_on_its_notes(models, decoder):
    """Slash chords are made of the roots that the model finds in the bass stem."""
    pitches = np.arange(28, 53)
    phase = 2 * np.pi * np.cumsum(np.repeat(440 * 2 ** ((pitches - 69) / 12), 2 * 22050)) / 22050
    samples = sum(0.2 * np.sin(n * phase) / n**1.5 for n in range(1, 7))
    beats = np.arange(0, 2 * len(pitches), 0.5)

    heads = models[0].predict(gessamir.chord_inputs(samples, beats, beats[::4]))

    path = brathmor.chord_path(heads["chord_type"][0, : 2 * len(beats) - 1], decoder)
    roots = [demo_song.split_note(brathmor.chord_name(int(n), decoder))[0] for n in path[4::8]]
    assert roots == list(pitches % 12)


def test_silence_has_no_chord_and_a_row_for_every_segment_at_the_fastest_tempo(models):
    inputs = gessamir.chord_inputs(np.zeros(100), np.arange(0.1, 60, 60 / 253), [])
    heads = models[0].predict(inputs)
    count = int(heads["mask"].sum())
    assert count == inputs["segmentation"].sum() > 500
    assert not heads["chord_type"][0, :count].argmax(1).any()


@pytest.mark.parametrize("samples", [np.zeros(44100), np.ones(1), np.eye(1, 900_000, 5000)[0]])
def test_beat_heads_stay_probabilities_without_any_music(models, samples):
    heads = hear_rhythm(models[1], samples)
    parts = heads["output_downbeats"] + heads["output_beats_no_downbeats"]
    assert parts == pytest.approx(heads["output_beats"], abs=1e-6)
    assert 0 < parts.min() <= parts.max() < 1


def test_translator_folders_hold_the_compiled_graphs(folder):
    for name, translator_folder in reference_models.TRANSLATOR_FOLDERS.items():
        graph = (folder / f"{name}.onnx").read_bytes()
        assert (folder / translator_folder / "model.mil").read_bytes() == graph
