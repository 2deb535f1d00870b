// From the chord model's scores to one chord class for each beat and half beat.
#pragma once

#include <cstdint>
#include <vector>

#include "support/matrix.hpp"

namespace vorlane::decoding {

/// The class sequence with the highest total of scores and weighted transitions (Viterbi). Of
/// equally good classes the lowest wins. Minus infinity forbids; NaN is a ValueError.
///
/// @param scores       [positions, classes]
/// @param transitions  [earlier class, next class]
/// @return  [positions]
std::vector<std::int32_t> chord_path(MatrixView<const float> scores,
                                     MatrixView<const float> transitions, float transition_weight);

}  // namespace vorlane::decoding
