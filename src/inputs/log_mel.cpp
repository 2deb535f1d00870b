/*
 * Computes the spectrogram in batches: cut overlapping windowed frames from the audio, transform
 * them, and reduce each spectrum to band energies on a logarithmic scale. The window and the
 * filters are made once and shared by every batch. The transform is supplied by the caller and may
 * reuse its output buffer, so each batch is fully reduced before the next is transformed.
 */
#include "inputs/log_mel.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <numbers>
#include <vector>

#include "inputs/mel_filter_bank.hpp"
#include "inputs/rhythm_model.hpp"

namespace vorlane::inputs {
namespace {

using namespace rhythm_model;

/// Bounds the working memory, whatever the song's length.
constexpr std::size_t frames_per_batch = 512;

std::vector<float> periodic_hann_window() {
    std::vector<float> window(fft_size);
    for (std::size_t i = 0; i < fft_size; ++i) {
        // Dividing by fft_size rather than fft_size - 1 makes the window one exact period: it is 0
        // at the first sample, 1 at the middle, and does not return to 0 at the last.
        const double angle = 2 * std::numbers::pi * static_cast<double>(i) / fft_size;
        window[i] = static_cast<float>(0.5 - 0.5 * std::cos(angle));
    }
    return window;
}

/// [count, fft_size]: the frames from number `first` on. What lies outside the audio stays zero.
Matrix<float> windowed_frames(std::span<const float> samples, std::span<const float> window,
                              std::size_t first, std::size_t count) {
    constexpr std::size_t half = fft_size / 2;
    Matrix<float> frames(count, fft_size);
    for (std::size_t row = 0; row < count; ++row) {
        const std::size_t centre = (first + row) * hop;
        const std::size_t begin = half - std::min(half, centre);
        // The centre never exceeds the number of samples, because the last row is samples / hop
        // rounded down, so this unsigned subtraction cannot wrap. For row 0 the centre is 0, and
        // the first half of the frame stays silent.
        const std::size_t end = half + std::min(half, samples.size() - centre);
        for (std::size_t i = begin; i < end; ++i) {
            frames(row, i) = samples[centre + i - half] * window[i];
        }
    }
    return frames;
}

/// `log1p` within a few last bits, at a third of its cost. The second term restores what rounding
/// the sum lost, which for a faint band is everything.
float log_one_plus(float energy) {
    // For an energy of 1e-9 the float sum is exactly 1 and its logarithm 0; the second term then
    // gives back the 1e-9.
    const float sum = 1 + energy;
    return std::log(sum) + (energy - (sum - 1)) / sum;
}

void gather_bands(std::span<const float> spectrum, std::span<const MelBand> bands,
                  std::span<float> features) {
    // The spectrum holds fft_size / 2 + 1 complex values, and the last one, at half the sample
    // rate, is left out. The filters must therefore end below that bin.
    std::array<float, fft_size / 2> power;
    for (std::size_t bin = 0; bin < power.size(); ++bin) {
        const float real = spectrum[2 * bin];
        const float imaginary = spectrum[2 * bin + 1];
        power[bin] = real * real + imaginary * imaginary;
    }
    for (std::size_t band = 0; band < bands.size(); ++band) {
        features[band] = bands[band].energy(power);
    }
    for (float& feature : features) {
        feature = log_one_plus(feature);
    }
}

}  // namespace

Matrix<float> log_mel_features(std::span<const float> samples, const RealFft& fft) {
    const std::vector<float> window = periodic_hann_window();
    const std::vector<MelBand> bands = mel_filter_bank();
    // The extra row is the one centred on sample 0, so even empty audio yields one row.
    Matrix<float> features(samples.size() / hop + 1, mel_bands);
    for (std::size_t first = 0; first < features.rows; first += frames_per_batch) {
        // The last batch may be short: 1000 rows are handled as 512 and then 488.
        const std::size_t count = std::min(frames_per_batch, features.rows - first);
        const MatrixView<const float> spectra = fft(windowed_frames(samples, window, first, count));
        for (std::size_t row = 0; row < count; ++row) {
            gather_bands(spectra.row(row), bands, features.row(first + row));
        }
    }
    return features;
}

}  // namespace vorlane::inputs
