/*
 * Turns three per-frame probability tracks into one table of natural-log scores, with a row for
 * each frame and a column for each label. Inputs of unequal length are refused before the table is
 * sized, since one frame index reads all three tracks.
 */
#include "decoding/observations.hpp"

#include <algorithm>
#include <cmath>

#include "decoding/joint_graph.hpp"
#include "support/errors.hpp"
#include "support/packed_graph.hpp"

namespace vorlane::decoding {
namespace {

std::size_t frame_count(Activation head) {
    return std::visit([](auto values) { return values.size(); }, head);
}

/// Kept away from 0 and 1, so that no single frame can rule a path out.
double clipped(Activation head, std::size_t frame) {
    return std::visit(
        [frame]<class T>(std::span<const T> values) -> double {
            return std::clamp(values[frame], static_cast<T>(1e-6), static_cast<T>(0.999999));
        },
        head);
}

}  // namespace

Matrix<float> rhythm_observations(Activation beats, Activation other_beats, Activation downbeats,
                                  double ratio) {
    const std::size_t frames = frame_count(beats);
    if (frame_count(other_beats) != frames || frame_count(downbeats) != frames) {
        throw ValueError("The rhythm model's beat outputs differ in length.");
    }
    // Written as a negated comparison so that a NaN ratio is refused too; a ratio of 1 would
    // divide by zero below.
    if (!(ratio > 1)) throw ValueError("ratio must be greater than 1");

    // Rounding the double logarithm hides the last-bit differences between maths libraries.
    const auto score = [](double probability) { return static_cast<float>(std::log(probability)); };
    Matrix<float> scores(frames, label_count);
    for (std::size_t frame = 0; frame < frames; ++frame) {
        // With a ratio of 16 and a beat value of 0.25, this is log(0.75 / 15) = log(0.05), about
        // -3.0.
        scores(frame, no_beat) = score((1 - clipped(beats, frame)) / (ratio - 1));
        scores(frame, other_beat) = score(clipped(other_beats, frame));
        scores(frame, downbeat) = score(clipped(downbeats, frame));
    }
    return scores;
}

}  // namespace vorlane::decoding
