import math

import numpy as np
import ombrisk
import pytest
import soundfile
from audio_support import INVALID, noise, write_float

pytestmark = [pytest.mark.torch, pytest.mark.usefixtures("torch")]


@pytest.fixture
def transpose(tmp_path):
    """Transposes samples in place, in one file, and checks that their form is kept."""

    def run(samples, semitones, rate=44100):
        file = write_float(tmp_path / "song.wav", samples, rate)
        ombrisk.pitch_audio(file, file, semitones)
        result, result_rate = soundfile.read(file, always_2d=True)
        assert (result.shape, result_rate) == (samples.shape, rate)
        assert soundfile.info(file).subtype == "PCM_16"
        return result

    return run


@pytest.fixture
def replace_shift(monkeypatch):
    return lambda shift: monkeypatch.setattr("torchaudio.functional.pitch_shift", shift)


def frequency(signal, rate):
    size = 1 << 19
    spectrum = np.abs(np.fft.rfft(signal * np.hanning(len(signal)), size))
    return spectrum.argmax() * rate / size


@pytest.mark.parametrize("rate", [44100, 48000])
def test_every_shift_is_in_tune(transpose, rate):
    pitches = np.array([440.0, 659.0])
    tones = 0.4 * np.sin(2 * np.pi * np.outer(np.arange(rate // 2) / rate, pitches))
    for semitones in [*range(-12, 13), 0.37, -0.005]:
        result = transpose(tones, semitones, rate)
        heard = np.array([frequency(channel, rate) for channel in result.T])
        cents = 1200 * np.log2(heard / pitches)
        assert cents == pytest.approx([100 * semitones] * 2, abs=2), semitones


def test_the_resampling_ratio_is_small_and_true(transpose, replace_shift):
    rates = []
    replace_shift(lambda block, rate, *_, **__: rates.append(rate) or block)
    shifts = [(n, 0.01) for n in range(-12, 13)] + [(n, 2) for n in (-11.999, -0.001, 0.014, 47.3)]
    for semitones, tolerance in shifts:
        transpose(noise(8, 1), semitones)
        source_rate = int(rates[-1] / 2.0 ** (-semitones / 12))
        assert max(rates[-1], source_rate) <= 4000 and rates[-1] * source_rate <= 6e6
        assert abs(1200 * math.log2(source_rate / rates[-1]) - 100 * semitones) < tolerance


@pytest.mark.parametrize("frames", [1, 1024, 1025])
@pytest.mark.parametrize("semitones", [-12, 5])
def test_very_short_sources(transpose, frames, semitones):
    result = transpose(np.full((frames, 1), 0.5), semitones)
    assert np.abs(result).max() > 0.01


@pytest.mark.parametrize(
    ("frames", "lengths"),
    [(40000, [40000]), (40001, [40000, 2001]), (120000, [40000, 40000, 40000, 6000])],
)
def test_blocks_are_cross_faded_over_one_second(transpose, replace_shift, torch, frames, lengths):
    rate, seen = 2000, []

    def lift_each_block_further(block, _, semitones, **options):
        assert torch.is_inference_mode_enabled()
        assert (semitones, options) == (0, {"n_fft": 2048, "hop_length": 512})
        seen.append(block.shape[1])
        return block + 0.2 * (len(seen) - 1)

    replace_shift(lift_each_block_further)
    source = noise(frames, 2, level=0.1)
    lift = transpose(source, 0, rate) - source
    expected = np.zeros(frames)
    for seam in range(1, len(lengths)):
        expected += 0.2 * np.clip((np.arange(frames) - 19 * rate * seam) / (rate - 1), 0, 1)
    assert seen == lengths
    np.testing.assert_allclose(lift.T, [expected, expected], atol=4e-5)


@pytest.mark.parametrize(("peak", "gain"), [(0.5, 1), (1, 1), (4, 0.25)])
def test_only_audio_that_would_clip_is_scaled(transpose, peak, gain):
    source = noise(3000, 2, level=0.3)
    source[1500, 1] = -peak
    np.testing.assert_allclose(transpose(source, 0), source * gain, atol=4e-5)


@pytest.mark.parametrize(
    ("semitones", "level", "message"),
    [(n, 0.5, "out of range") for n in (math.nan, math.inf, -math.inf, 1e300, 200, -200)]
    + [(1, 3e38, INVALID)],
)
def test_a_failure_writes_nothing(tmp_path, torch, semitones, level, message):
    source = write_float(tmp_path / "a.wav", noise(3000, 1, level))
    with pytest.raises(ValueError, match=message):
        ombrisk.pitch_audio(source, tmp_path / "b.wav", semitones)
    assert list(tmp_path.iterdir()) == [source]


@pytest.mark.parametrize(("before", "after"), [(6, 4), (2, 2)])
def test_the_thread_cap_outlasts_a_failure(transpose, replace_shift, torch, before, after):
    replace_shift(lambda block, *_, **__: block[:, :5])
    torch.set_num_threads(before)
    with pytest.raises(ValueError, match="changed the length"):
        transpose(noise(3000, 1), 1)
    assert torch.get_num_threads() == after
    assert not torch.is_inference_mode_enabled()
