// How well each frame fits "no beat", "beat" and "downbeat".
#pragma once

#include <span>
#include <variant>

#include "support/matrix.hpp"

namespace vorlane::decoding {

/// [frames], 0 to 1. The precision matters: the clipping bounds are rounded to it.
using Activation = std::variant<std::span<const float>, std::span<const double>>;

inline constexpr int default_beat_ratio = 16;

/// Log scores, [frames, 3], one column for each Label. NaN passes through.
///
/// @param ratio  above 1: one part in `ratio` of a beat counts as its onset, and the other parts
///               share the evidence for "no beat"
Matrix<float> rhythm_observations(Activation beats, Activation other_beats, Activation downbeats,
                                  double ratio = default_beat_ratio);

}  // namespace vorlane::decoding
