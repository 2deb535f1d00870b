/*
 * Checks a window of log-mel frames and scales it into the rhythm model's fixed input. The check
 * must come first, because the scaling reads the first element and writes into a matrix of fixed
 * size without testing either.
 */
#include "inputs/rhythm_window.hpp"

#include <algorithm>
#include <cstddef>

#include "inputs/rhythm_model.hpp"
#include "support/finite.hpp"

namespace vorlane::inputs {
namespace {

using namespace rhythm_model;

/// Added to the lower bound, so that silence does not scale to 0 / 0.
constexpr double floor_offset = 1e-6;

}  // namespace

bool is_rhythm_window(MatrixView<const float> features) {
    return features.columns == mel_bands && features.rows >= 1 && features.rows <= window_frames &&
           all_finite(features.values());
}

Matrix<float> scale_rhythm_window(MatrixView<const float> features, std::optional<double> minimum,
                                  std::optional<double> maximum) {
    double low = features(0, 0);
    double high = low;
    for (const double value : features.values()) {
        low = std::min(low, value);
        high = std::max(high, value);
    }
    // A bound inside the window's range has no effect. With features from 0 to 4, a minimum of 1
    // leaves the low end at 0, while a maximum of 8 makes 4 scale to about 0.5.
    low = std::min(low, minimum.value_or(low)) + floor_offset;
    high = std::max(high, maximum.value_or(high));

    // Starts as zeros, so short windows and the channels past the mel bands need no filling.
    Matrix<float> window(window_frames, channels);
    for (std::size_t frame = 0; frame < features.rows; ++frame) {
        for (std::size_t band = 0; band < mel_bands; ++band) {
            window(frame, band) = static_cast<float>((features(frame, band) - low) / (high - low));
        }
    }
    return window;
}

}  // namespace vorlane::inputs
