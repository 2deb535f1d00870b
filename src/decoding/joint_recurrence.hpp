// The Viterbi recurrence of the joint rhythm model. It allocates nothing and throws nothing, so
// that the same source can stand behind a C interface.
#pragma once

#include <cstdint>
#include <span>

#include "support/packed_graph.hpp"

namespace vorlane::decoding {

/// Scratch memory for a song of T frames on a graph of S states and D destinations.
struct JointWorkspace {
    std::span<float> recent;          ///< S
    std::span<float> phases;          ///< S
    std::span<std::int32_t> history;  ///< T x D
};

/// Writes the best state of every frame into `path` (T). `observations` is T x 3 and finite, and
/// every state starts with `start_score`.
///
/// A destination scores (source + observation) + weight in single precision, in that order, and
/// takes the first listed of its best sources. Any other state continues the state below it.
void best_joint_path(const PackedGraphView& graph, std::span<const float> observations,
                     float start_score, JointWorkspace workspace,
                     std::span<std::int32_t> path) noexcept;

}  // namespace vorlane::decoding
