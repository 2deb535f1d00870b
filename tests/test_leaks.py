"""The main functions, called thousands of times, keep neither memory nor references."""

import contextlib
import ctypes
import gc
import io
import json
import sys
from types import SimpleNamespace

import brathmor
import dravelle
import faltrune
import gessamir
import hollimar
import kyronet
import numpy as np
import ombrisk
import pytest
import quendral
import ruskelin
import selvinor
import soundfile
import tamsorel
import vintrago

import harness

CALLS = 2000
MODELS = harness.APP / "translated-models"


def heap_bytes():
    """What malloc has handed out and not got back."""
    process = ctypes.CDLL(None)
    if hasattr(process, "__sanitizer_get_current_allocated_bytes"):
        allocated = process["__sanitizer_get_current_allocated_bytes"]
        allocated.restype = ctypes.c_size_t
        return allocated()

    class HeapInfo(ctypes.Structure):
        _fields_ = [("before", ctypes.c_size_t * 4), ("mapped", ctypes.c_size_t)]
        _fields_ += [("between", ctypes.c_size_t * 2), ("used", ctypes.c_size_t)]
        _fields_ += [("after", ctypes.c_size_t * 2)]

    process.mallinfo2.restype = HeapInfo
    info = process.mallinfo2()
    return info.used + info.mapped


def render():
    with contextlib.redirect_stdout(io.StringIO()):
        quendral.main()


def refuse(function, *arguments):
    with contextlib.suppress(ValueError):
        function(*arguments)
        pytest.fail("the input was accepted")


@pytest.fixture
def song(tmp_path, monkeypatch):
    """Two seconds of every kind of input."""
    timeline = "00:00.00  C\n00:01.00  G7\n"
    metro = {"beats": [{"t": beat / 2} for beat in range(5)], "downbeats": [{"t": 0}], "db_time": 0}
    (tmp_path / "chords.txt").write_text(timeline)
    (tmp_path / "metro.json").write_text(json.dumps(metro))
    (tmp_path / "analysis.json").write_text('{"bpm": 120.0, "meter": "4/4"}')
    samples = np.sin(np.arange(4410, dtype=np.float32) / 9)
    soundfile.write(tmp_path / "song.wav", samples, 44100)

    pulse = np.where(np.arange(200) % 50 == 0, 0.9, 0.01).astype(np.float32).reshape(1, -1, 1)
    heads = {
        "output_beats": pulse,
        "output_downbeats": pulse / 4,
        "output_beats_no_downbeats": pulse * 0.75,
        "output_tempo": np.eye(300, dtype=np.float32)[None, [120] * 200],
        "output_bpb": np.eye(8, dtype=np.float32)[None, [4] * 200],
    }
    config = {"chordTransitions": np.eye(3).tolist(), "transitionWeight": 1.0}

    monkeypatch.chdir(tmp_path)
    monkeypatch.syspath_prepend(harness.APP / "engine")
    options = "--title T --chords chords.txt --metro metro.json --out chart.mscx"
    monkeypatch.setattr(sys, "argv", ["quendral", *options.split()])
    render()
    with contextlib.redirect_stderr(io.StringIO()):
        pipeline = selvinor.TranslatedModels(MODELS)
    pipeline.rhythm = SimpleNamespace(predict=lambda inputs: heads)
    return SimpleNamespace(
        folder=tmp_path,
        timeline=timeline,
        metro=metro,
        samples=samples,
        heads=heads,
        pulse=pulse,
        config=config,
        rows=np.eye(3, dtype=np.float32),
        pipeline=pipeline,
        contract=json.loads((MODELS / "compiled.json").read_text())["models"]["rhythm"],
    )


WORK = {
    "combine": lambda s: faltrune.combine_chord_timelines(s.timeline, s.timeline),
    "render": lambda s: render(),
    "read_mscx": lambda s: ruskelin.read_mscx("chart.mscx"),
    "document": lambda s: kyronet.document(s.folder, s.timeline),
    "detected_tempo": lambda s: tamsorel.detected_tempo(s.metro),
    "read_text": lambda s: hollimar.read_text("chords.txt"),
    "read_audio": lambda s: ombrisk.read_audio("song.wav", None, 2),
    "waveform_tracks": lambda s: dravelle.waveform_tracks([("song", "song.wav")], None, 32),
    "predict_rhythm_audio": lambda s: s.pipeline.predict_rhythm_audio(s.samples),
    "decode_rhythm": lambda s: brathmor.decode_rhythm(s.heads, 2.0),
    "chord_path": lambda s: brathmor.chord_path(s.rows, s.config),
    "refused samples": lambda s: refuse(gessamir.rhythm_features, s.samples[:0]),
    "refused model": lambda s: refuse(
        vintrago.CompiledModel, s.folder, {**s.contract, "file": "../rhythm.onnx"}
    ),
}


@pytest.mark.parametrize("name", WORK)
def test_repeated_calls_keep_nothing(song, name):
    def after(calls):
        for _ in range(calls):
            WORK[name](song)
        sys._clear_type_cache()  # it holds on to the names that were looked up
        gc.collect()
        references = [sys.getrefcount(value) for value in vars(song).values()]
        return references, sys.getallocatedblocks(), heap_bytes()

    references, objects, heap = after(100)
    references_later, objects_later, heap_later = after(CALLS)
    assert references_later == references
    assert objects_later - objects < CALLS / 2
    assert heap_later - heap < CALLS * 24  # less than the smallest allocation a call
