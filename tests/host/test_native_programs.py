import json
import subprocess

import numpy as np
import pytest
import soundfile
import tamsorel

import demo_song
import harness
import tiny_demucs

ENGINE = harness.APP / "engine"


def run(program, *files):
    command = [ENGINE / "bin" / program, ENGINE, *files]
    return subprocess.run(command, stdout=subprocess.PIPE, text=True, check=True).stdout


def labels(timeline):
    return [row.split(maxsplit=1)[1] for row in timeline.splitlines()]


def test_the_programs_hear_a_waltz(tmp_path):
    song = demo_song.synthesize(tmp_path / "waltz.wav", 100, 3, ("G", "Em", "C", "D"), bars=8)
    run("VLRhythmAnalysis", song.path, tmp_path / "metro.json")
    metro = json.loads((tmp_path / "metro.json").read_text())
    assert tamsorel.detected_tempo(metro) == pytest.approx(100, abs=1)
    assert metro["time_signatures"][0]["signature"] == "3/4"
    key, *chords = labels(run("VLHarmonyAnalysis", song.path))
    assert (key, [chord for chord in chords if chord != "No Chord"]) == ("G", song.chords)


@pytest.mark.parametrize("seconds", [0.2, 3])
def test_a_silent_bass_stem_still_has_a_timeline(tmp_path, seconds):
    soundfile.write(tmp_path / "bass.wav", np.zeros(round(44100 * seconds)), 44100)
    assert labels(run("VLHarmonyAnalysis", tmp_path / "bass.wav"))[1:] == ["No Chord"]


@pytest.mark.torch
def test_stems_come_from_the_weights_in_the_engine_folder(app_root, tmp_path):
    tiny_demucs.save_tiny_demucs(tamsorel.configure(app_root) / "models/demucs")
    import VLServer

    song = demo_song.synthesize(tmp_path / "song.wav", bars=1)
    stems = VLServer.separate_stems(song.path, tmp_path / "out")
    assert soundfile.info(stems["bass"]).duration == pytest.approx(song.duration)
