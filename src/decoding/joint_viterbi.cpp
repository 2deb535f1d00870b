/*
 * Checks the observations and allocates the buffers for best_joint_path(), which is noexcept and
 * so cannot report bad input or failed allocation itself.
 */
#include "decoding/joint_viterbi.hpp"

#include "decoding/joint_recurrence.hpp"
#include "support/errors.hpp"
#include "support/finite.hpp"

namespace vorlane::decoding {

std::vector<std::int32_t> joint_viterbi(MatrixView<const float> observations,
                                        const PackedGraph& graph) {
    // The recurrence steps through the flat values label_count at a time, so another width would
    // misplace the scores of each later frame.
    if (observations.columns != label_count) throw ValueError("observations must have 3 columns");
    if (!all_finite(observations.values())) {
        throw ValueError("The rhythm observations contain invalid values.");
    }
    const PackedGraphView view = graph.view();
    std::vector<float> recent(view.labels.size());
    std::vector<float> phases(view.labels.size());
    std::vector<std::int32_t> history(observations.rows * view.destinations.size());
    std::vector<std::int32_t> path(observations.rows);
    best_joint_path(view, observations.values(), graph.start_score(), {recent, phases, history},
                    path);
    return path;
}

}  // namespace vorlane::decoding
