#include "audio/samples.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>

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

Matrix<float> mix_down(MatrixView<const float> samples) {
    Matrix<float> mono(samples.rows, 1);
    const auto channels = static_cast<float>(samples.columns);
    for (std::size_t frame = 0; frame < samples.rows; ++frame) {
        mono.values[frame] = pairwise_sum(samples.row(frame)) / channels;
    }
    return mono;
}

Matrix<float> swap_axes(MatrixView<const float> samples) {
    Matrix<float> swapped(samples.columns, samples.rows);
    for (std::size_t i = 0; i < samples.rows; ++i) {
        for (std::size_t j = 0; j < samples.columns; ++j) swapped(j, i) = samples(i, j);
    }
    return swapped;
}

void limit_peak(std::span<float> samples) {
    float peak = 0;
    for (const float sample : samples) peak = std::max(peak, std::abs(sample));
    if (peak <= 1) return;
    for (float& sample : samples) sample /= peak;
}

}  // namespace vorlane::audio
