/*
 * Walks the decoded path once and turns each unbroken run of beat states into one timed beat. The
 * label of a state doubles as the column of its scores, hence the check on the number of columns.
 */
#include "decoding/beat_placement.hpp"

#include <cmath>

#include "support/errors.hpp"
#include "support/numbers.hpp"
#include "support/packed_graph.hpp"

namespace vorlane::decoding {
namespace {

/// The centre of three frames, in seconds. The weights are the log scores themselves, so the
/// weaker neighbour pulls harder. Odd, but the shipped models' beat times depend on it.
double refined_time(MatrixView<const float> observations, Label label, std::size_t peak,
                    double fps) {
    float moment = 0;
    float total = 0;
    for (std::size_t frame = peak - 1; frame <= peak + 1; ++frame) {
        moment += observations(frame, label) * static_cast<float>(frame);
        total += observations(frame, label);
    }
    // With scores -2, -1 and -3 at frames 9 to 11, this is -61 / -6 = 10.17 frames, or about 0.102
    // s at 100 frames per second. The minus signs cancel.
    return moment / (total * fps);
}

}  // namespace

BeatGrid placed_beats(MatrixView<const float> observations, std::span<const JointState> states,
                      std::span<const std::int64_t> path, double fps) {
    if (observations.columns != label_count) throw ValueError("observations must have 3 columns");
    if (observations.rows < path.size()) throw IndexError("path is longer than observations");
    const auto state_at = [&](std::size_t frame) {
        if (path[frame] < 0 || path[frame] >= std::ssize(states)) {
            throw IndexError("path names a state that does not exist");
        }
        return states[path[frame]];
    };

    BeatGrid beats;
    for (std::size_t frame = 0; frame < path.size(); ++frame) {
        const Label label = state_at(frame).label;
        if (label == no_beat) continue;
        std::size_t peak = frame;
        // Moves the outer loop's own counter to the end of the run. The first frame's label picks
        // the score column throughout, even if a later frame has the other beat label.
        while (frame + 1 < path.size() && state_at(frame + 1).label != no_beat) {
            ++frame;
            // The strict comparison keeps the earliest of equal scores.
            if (observations(frame, label) > observations(peak, label)) peak = frame;
        }
        double time = divide(static_cast<double>(peak), fps);
        // Refining reads a frame on either side, so a peak at either end of the path keeps its
        // whole-frame time.
        if (peak > 0 && peak + 1 < path.size()) {
            const double refined = refined_time(observations, label, peak, fps);
            // Three scores of 0 would give 0 / 0; the whole-frame time then stands.
            if (std::isfinite(refined)) time = refined;
        }
        beats.push_back({time, label == downbeat, state_at(frame).pattern});
    }
    return beats;
}

}  // namespace vorlane::decoding
