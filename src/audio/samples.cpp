/*
 * Checks, mixes, transposes and scales whole sample buffers. The checks belong before the
 * arithmetic, which does not look for a NaN or an infinity itself.
 */
#include "audio/samples.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>

#include "support/errors.hpp"
#include "support/finite.hpp"
#include "support/numbers.hpp"

namespace vorlane::audio {

void reject_samples() {
    throw ValueError("The audio is empty or contains invalid samples.");
}

void require_valid(std::span<const float> samples) {
    if (samples.empty() || !all_finite(samples)) reject_samples();
}

void require_valid(std::span<const double> samples) {
    constexpr double loudest = std::numeric_limits<float>::max();
    // One comparison rejects three cases: a NaN compares false, an infinity is too large, and so
    // is 1e39, which a double holds but a float does not.
    const auto storable = [](double sample) { return std::abs(sample) <= loudest; };
    if (samples.empty() || !std::all_of(samples.begin(), samples.end(), storable)) {
        reject_samples();
    }
}

template <typename T>
Matrix<T> mix_down(MatrixView<const T> samples) {
    Matrix<T> mono(samples.rows, 1);
    const auto channels = static_cast<T>(samples.columns);
    for (std::size_t frame = 0; frame < samples.rows; ++frame) {
        mono.values[frame] = pairwise_sum(samples.row(frame)) / channels;
    }
    return mono;
}

// The template's body is visible in this source file alone, so another sample type needs its own
// line here to link.
template Matrix<float> mix_down(MatrixView<const float> samples);
template Matrix<double> mix_down(MatrixView<const double> samples);

Matrix<float> swap_axes(MatrixView<const float> samples) {
    Matrix<float> swapped(samples.columns, samples.rows);
    for (std::size_t i = 0; i < samples.rows; ++i) {
        for (std::size_t j = 0; j < samples.columns; ++j) swapped(j, i) = samples(i, j);
    }
    return swapped;
}

void limit_peak(std::span<float> samples) {
    float peak = 0;
    // `std::max` keeps `peak` when the sample is a NaN, so a NaN would pass unnoticed.
    for (const float sample : samples) peak = std::max(peak, std::abs(sample));
    // Silence and empty input return here, so there is no division by zero. At a peak of 2, a
    // sample of 1 becomes 0.5, and all channels share the factor.
    if (peak <= 1) return;
    for (float& sample : samples) sample /= peak;
}

}  // namespace vorlane::audio
