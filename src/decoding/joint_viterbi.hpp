// The most likely way through the joint rhythm model.
#pragma once

#include <cstdint>
#include <vector>

#include "support/matrix.hpp"
#include "support/packed_graph.hpp"

namespace vorlane::decoding {

/// The state of every frame. Takes four bytes for each frame and beat start.
///
/// @param observations  [frames, 3], finite log scores
/// @param graph         finished without a fault
std::vector<std::int32_t> joint_viterbi(MatrixView<const float> observations,
                                        const PackedGraph& graph);

}  // namespace vorlane::decoding
