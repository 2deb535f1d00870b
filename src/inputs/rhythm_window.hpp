// Consecutive log-mel frames, scaled and padded to the rhythm model's fixed input size.
#pragma once

#include <optional>

#include "support/matrix.hpp"

namespace vorlane::inputs {

/// Whether the features are finite and [1 to window_frames, mel_bands].
bool is_rhythm_window(MatrixView<const float> features);

/// Maps the range of the features to about 0 to 1. The bounds can only widen that range: with the
/// whole song's, a quiet window stays quiet.
///
/// @param features  must pass is_rhythm_window()
/// @return  [window_frames, channels], zero beyond the features
Matrix<float> scale_rhythm_window(MatrixView<const float> features, std::optional<double> minimum,
                                  std::optional<double> maximum);

}  // namespace vorlane::inputs
