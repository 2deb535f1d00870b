"""The tensors that gessamir hands to the chord and rhythm models."""

import contextlib

import gessamir
import numpy as np
import pytest

import harness
from references import log_mel_reference

BAD_WINDOW = "Expected one finite mono window at 22050 Hz, no longer than 60 seconds"
BAD_TIMES = "Beat timestamps must be finite, ordered, window-relative seconds"
BAD_AUDIO = "Expected finite mono audio at 44100 Hz"
BAD_FEATURES = "Expected 1 ... 4096 frames with 128 finite mel features"


def refusal(function, *arguments):
    with pytest.raises(ValueError) as caught:
        function(*arguments)
    return str(caught.value)


def noise(count):
    return np.random.default_rng(count).uniform(-1, 1, count)


@pytest.mark.parametrize("count", [0, 1000, 1323000])
def test_chord_window_is_the_audio_padded_to_a_minute(count):
    constants = gessamir.SAMPLE_RATE, gessamir.WINDOW_SAMPLES, gessamir.HOP, gessamir.FRAMES
    assert constants == (22050, 1323000, 512, 2584)
    samples = noise(count)[::-1]
    inputs = gessamir.chord_inputs(samples=samples, beats=[], downbeats=[])
    assert [(name, tensor.shape, tensor.dtype) for name, tensor in inputs.items()] == [
        ("input", (1, 1323000), np.float32),
        ("beats", (1, 2, 2584), np.float32),
        ("segmentation", (1, 2584), np.float32),
    ]
    assert np.array_equal(inputs["input"][0], np.pad(samples, (0, 1323000 - count)).astype("f"))


@pytest.mark.parametrize(
    ("beats", "downbeats", "beat_frames", "downbeat_frames", "segment_frames"),
    [
        ([], [], [], [], [0]),
        ([-0.5, 0.0, 0.5], [2.0], [0, 22], [86], [0, 11, 22]),
        ([0.011609977324263039], [-0.0116], [1], [0], [0, 1]),
        ([59.98], [-0.0117, 59.99], [2583], [], [0, 2583]),
        ([1.0, 1.0], [], [43], [], [0, 43]),
        ([-1.0, 61.0], [], [], [], [0, 1292]),
        ([1e300, 1.7e308, 1.7e308], [-1e300], [], [], [0]),
    ],
)
def test_beats_mark_their_nearest_frames(
    beats, downbeats, beat_frames, downbeat_frames, segment_frames
):
    inputs = gessamir.chord_inputs([], beats, downbeats)
    tracks = [*inputs["beats"][0], inputs["segmentation"][0]]
    for track, frames in zip(tracks, [beat_frames, downbeat_frames, segment_frames], strict=True):
        assert np.flatnonzero(track).tolist() == frames
        assert (track[frames] == 1).all()


@pytest.mark.parametrize("samples", [np.zeros(1323001), np.zeros((4, 1)), 0.0, [0, np.inf]])
def test_bad_chord_audio_is_refused_before_the_times_are_read(samples):
    assert refusal(gessamir.chord_inputs, samples, "no times", []) == BAD_WINDOW


@pytest.mark.parametrize("times", [[1.0, 0.9], [np.nan], [0, np.inf], 1.0, [[1.0]]])
def test_bad_times_are_refused(times):
    assert refusal(gessamir.chord_inputs, [], times, []) == BAD_TIMES
    assert refusal(gessamir.chord_inputs, [], [], times) == BAD_TIMES


@pytest.mark.parametrize(
    ("count", "rows"), [(1, 1), (440, 1), (441, 2), (44100, 101), (441 * 1030 + 7, 1031)]
)
def test_features_match_the_dense_filter_bank(count, rows):
    features = gessamir.rhythm_features(samples=noise(count))
    assert (features.shape, features.dtype) == ((rows, 128), np.float32)
    np.testing.assert_allclose(features, log_mel_reference.rhythm_features(noise(count)), rtol=1e-5)


def test_features_put_a_click_at_its_time_and_a_tone_in_its_band():
    click = np.zeros(44100)
    click[441 * 37] = 1
    energy = gessamir.rhythm_features(click).sum(axis=1)
    assert energy.argmax() == 37
    assert np.flatnonzero(energy).tolist() == [35, 36, 37, 38, 39]

    for hz, band in [(1022, 34), (15540, 127)]:
        tone = np.sin(2 * np.pi * hz * np.arange(44100) / 44100)
        assert gessamir.rhythm_features(tone)[50].argmax() == band


@pytest.mark.parametrize("samples", [[], np.zeros((4, 1)), 0.0, [0, np.nan], [-np.inf]])
def test_bad_rhythm_audio_is_refused(samples):
    assert refusal(gessamir.rhythm_features, samples) == BAD_AUDIO


@pytest.mark.parametrize(
    ("rows", "bounds", "low", "high"),
    [
        (1, {}, 2, 7),
        (4096, {"minimum": 5, "maximum": 3}, 2, 7),
        (9, {"minimum": np.float32(-1), "maximum": None}, -1, 7),
        (9, {"maximum": 10.5}, 2, 10.5),
    ],
)
def test_rhythm_window_is_scaled_between_bounds_that_only_widen(rows, bounds, low, high):
    features = np.random.default_rng(0).uniform(2, 7, (128, rows)).astype(np.float32).T
    features[0, 0], features[-1, -1] = 2, 7
    expected = np.zeros((1, 4096, 131), np.float32)
    expected[0, :rows, :128] = (features.astype(float) - (low + 1e-6)) / (high - (low + 1e-6))
    inputs = gessamir.rhythm_inputs(features, **bounds)
    assert list(inputs) == ["input_melspec"]
    np.testing.assert_array_equal(inputs["input_melspec"], expected, strict=True)


def test_silence_fills_the_rhythm_window_with_ones():
    features = gessamir.rhythm_features(np.zeros(441))
    assert not features.any()
    assert (gessamir.rhythm_inputs(features)["input_melspec"][0, :2, :128] == 1).all()


def test_bad_rhythm_windows_and_bounds_are_refused():
    shapes = [(0, 128), (4097, 128), (1, 127), (1, 129), (128,), (1, 1, 128)]
    for features in [*map(np.zeros, shapes), [[0] * 127 + [np.nan]]]:
        assert refusal(gessamir.rhythm_inputs, features) == BAD_FEATURES
    window = np.zeros((1, 128))
    with pytest.raises(TypeError):
        gessamir.rhythm_inputs(window, 0.0)
    with pytest.raises(TypeError):
        gessamir.rhythm_inputs(window, minimum=[])
    with pytest.raises(ValueError, match="could not convert"):
        gessamir.rhythm_inputs(window, maximum="loud")


def test_fuzz_model_inputs():
    rng = np.random.default_rng(4)

    def junk():
        shape = rng.choice([0, 1, 3, 128], rng.integers(3))
        values = rng.choice([0, 1, -1, 59.99, 3e38, -3e38, np.inf, np.nan], rng.integers(1, 4))
        return np.sort(rng.choice(values, np.prod(shape))).reshape(shape)

    for _ in range(harness.fuzz_rounds(300)):
        with contextlib.suppress(ValueError):
            assert gessamir.chord_inputs([], junk(), junk())["segmentation"][0, 0] == 1
        with contextlib.suppress(ValueError):
            assert gessamir.rhythm_features(junk()).shape == (1, 128)
        with contextlib.suppress(ValueError):
            bound = rng.choice([0, -1e308, np.inf, np.nan])
            inputs = gessamir.rhythm_inputs(junk(), minimum=bound, maximum=-bound)
            assert not inputs["input_melspec"][..., 128:].any()
