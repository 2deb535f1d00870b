// From a state for every frame to timed beats.
#pragma once

#include <cstdint>
#include <span>

#include "decoding/beat_grid.hpp"
#include "decoding/joint_graph.hpp"
#include "support/matrix.hpp"

namespace vorlane::decoding {

/// One beat for each run of frames whose states are labelled as beats, at the run's best frame and
/// refined to a fraction of a frame.
///
/// @param observations  [frames, 3], log scores
/// @param path          [frames], indices into `states`
BeatGrid placed_beats(MatrixView<const float> observations, std::span<const JointState> states,
                      std::span<const std::int64_t> path, double fps = frames_per_second);

}  // namespace vorlane::decoding
