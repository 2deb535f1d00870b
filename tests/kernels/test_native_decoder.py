"""plinvar with the built vldecode library, and with libraries that it must turn down."""

import contextlib
import os
import shutil
import subprocess

import brathmor
import numpy as np
import plinvar
import pytest
from numpy.testing import assert_array_equal

import harness
import joint_problems
from references import rhythm_reference as reference

LIBRARY = harness.APP / "native" / "vldecode.so"
VERSION = 'extern "C" int vl_decoder_version() {{ return {}; }}\n'
JOINT_PATH = 'extern "C" void vl_joint_path() {}\n'
DECLINED = {**joint_problems.UNSOUND, **joint_problems.HOLLOW}


@pytest.fixture(scope="module")
def native():
    return plinvar.NativeDecoder(file=LIBRARY)


@pytest.fixture
def dll(tmp_path, monkeypatch):
    """Where a plinvar that has not yet looked for its library will look."""
    monkeypatch.setattr(plinvar, "__file__", str(tmp_path / "plinvar.pyd"))
    monkeypatch.setattr(plinvar, "_loaded", False)
    monkeypatch.setattr(plinvar, "_decoder", None)
    return tmp_path / "vldecode.dll"


def test_on_windows_the_library_beside_the_module_decodes_the_song(dll, platform, monkeypatch):
    song, _ = reference.song_heads(15, drift=0.2)
    shutil.copy(LIBRARY, dll)
    portable = brathmor.decode_rhythm(song, 15)
    assert plinvar.decoder() is None

    platform("win32")
    plinvar._loaded = False
    library = plinvar.decoder().library
    joint_path, frames = library.vl_joint_path, []
    monkeypatch.setattr(library, "vl_joint_path", lambda *a: (frames.append(a[0]), joint_path(*a)))
    assert brathmor.decode_rhythm(song, 15) == portable
    assert frames == [1500]

    observations, states, groups = joint_problems.small_problem()
    declined = brathmor.joint_viterbi(observations.astype(float), states, groups)
    assert_array_equal(declined, reference.joint_viterbi(observations, states, groups))
    assert frames == [1500]


def test_the_library_is_looked_for_only_once(dll, platform):
    platform("win32")
    assert plinvar.decoder() is None
    shutil.copy(LIBRARY, dll)
    assert plinvar.decoder() is None


def test_an_unexpected_failure_is_reported_once(dll, platform):
    platform("win32")
    plinvar.__file__ = None
    with pytest.raises(TypeError):
        plinvar.decoder()
    assert plinvar.decoder() is None


@pytest.mark.parametrize(
    ("source", "error", "message"),
    [
        (VERSION.format(2), OSError, "^Unsupported decoder ABI$"),
        (VERSION.format(1), AttributeError, "vl_joint_path"),
        (JOINT_PATH, AttributeError, "vl_decoder_version"),
    ],
    ids=["version 2", "no path export", "no version export"],
)
def test_a_foreign_library_is_turned_down_silently(dll, platform, capfd, source, error, message):
    command = [os.environ.get("CXX", "c++"), "-shared", "-fPIC", "-xc++", "-", "-o", dll]
    subprocess.run(command, input=source, text=True, check=True, capture_output=True)
    with pytest.raises(error, match=message):
        plinvar.NativeDecoder(dll)
    platform("win32")
    assert plinvar.decoder() is None
    assert capfd.readouterr() == ("", "")


def test_paths_equal_the_reference_and_the_input_is_untouched(native):
    rng = np.random.default_rng(5)
    for layout in "CF" * harness.fuzz_rounds(50):
        scores, states, groups = joint_problems.tangled_problem(rng)
        given = scores.copy(layout)
        path = native.rhythm(observations=given, states=states, groups=groups)
        assert_array_equal(path, reference.joint_viterbi(scores, states, groups), strict=True)
        assert_array_equal(given, scores)


@pytest.mark.parametrize("fault", DECLINED)
def test_unsound_and_hollow_graphs_are_declined(native, fault):
    assert native.rhythm(*DECLINED[fault]) is None


def test_other_types_are_declined_and_other_kinds_are_errors(native):
    scores, states, groups = joint_problems.small_problem()
    assert native.rhythm(scores, states, groups) is not None
    assert native.rhythm(scores[:0], states, groups) is None
    assert native.rhythm(scores, states, [(s, d, w.astype(float)) for s, d, w in groups]) is None
    with pytest.raises(ValueError, match="unpack"):
        native.rhythm(scores, states, [group[:2] for group in groups])
    with pytest.raises(IndexError):
        native.rhythm(scores, states[:, 0], groups)
    with pytest.raises(AttributeError):
        native.rhythm(scores.tolist(), states, groups)


@pytest.mark.filterwarnings("ignore::RuntimeWarning")
def test_fuzz_native_decoder(native):
    rng = np.random.default_rng(6)
    for _ in range(harness.fuzz_rounds(600)):
        problem = joint_problems.damaged_problem(rng)
        path = None
        with contextlib.suppress(ValueError, IndexError):
            path = native.rhythm(*problem)
        if path is not None:
            assert_array_equal(path, brathmor.joint_viterbi(*problem))
