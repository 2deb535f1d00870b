import gessamir
import numpy as np
import pytest
from pipeline_support import pipeline_with

HOP = 441


def samples_for(frames):
    """Noise of exactly that many feature frames."""
    spare = len(gessamir.rhythm_features(np.ones(100 * HOP, np.float32))) - 100
    return np.random.default_rng(0).uniform(-1, 1, (frames - spare) * HOP).astype(np.float32)


@pytest.mark.parametrize(
    ("frames", "kept"),
    [
        (20, [20]),
        (4096, [4096]),
        (4097, [3840, 257]),
        (7680, [3840, 3840]),
        (7681, [3840, 3584, 257]),
    ],
)
def test_every_frame_comes_once_from_the_window_that_hears_it_best(frames, kept):
    runs = []

    def network(inputs):
        runs.append(len(runs))
        return {
            "window": np.full((1, 4096), runs[-1]),
            "frame": np.tile(3584 * runs[-1] + np.arange(4096)[None, :, None], 5),
        }

    outputs = pipeline_with(rhythm=network).predict_rhythm_audio(samples=samples_for(frames))
    assert list(outputs) == ["window", "frame"]
    assert len(runs) == len(kept)
    assert np.bincount(outputs["window"][0]).tolist() == kept
    assert outputs["frame"].shape == (1, frames, 5)
    assert (outputs["frame"] == np.arange(frames)[None, :, None]).all()


def test_window_is_scaled_by_all_that_came_before_and_nothing_after():
    samples = samples_for(10000)
    samples[: 500 * HOP] *= 0.0
    samples[: 3000 * HOP] *= 0.1
    samples[3000 * HOP : 9000 * HOP] *= 0.01
    seen = []
    pipeline_with(rhythm=lambda inputs: seen.append(inputs) or {}).predict_rhythm_audio(samples)

    features = gessamir.rhythm_features(samples)
    for start, inputs in zip((0, 3584, 7168), seen, strict=True):
        heard = features[: start + 4096]
        expected = gessamir.rhythm_inputs(heard[start:], minimum=heard.min(), maximum=heard.max())
        np.testing.assert_array_equal(inputs["input_melspec"], expected["input_melspec"])
