// The hidden Markov model over meter, tempo and position in the bar.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "decoding/beat_grid.hpp"
#include "support/matrix.hpp"

namespace vorlane::decoding {

/// What a state sounds like, and the column of the observations that scores it.
enum Label : std::int16_t { no_beat = 0, other_beat = 1, downbeat = 2 };

/// One frame of one beat. States run by pattern, then interval, then beat, then frame, so that
/// inside a beat each simply continues the one before it.
struct JointState {
    Label label;
    std::int16_t interval;  ///< frames per beat
    std::int16_t pattern;   ///< index into the list of meter patterns
};

/// A beat line, where the tempo may change, or the bar line, where the meter may as well.
struct TransitionGroup {
    std::vector<std::int32_t> sources;       ///< last states of beats
    std::vector<std::int32_t> destinations;  ///< first states of beats
    Matrix<float> weights;                   ///< [sources, destinations], log probabilities
};

struct JointGraph {
    std::vector<JointState> states;
    std::vector<TransitionGroup> groups;  ///< each pattern's beat lines, then the one bar line
};

/// The model for beats of `minimum` to `maximum` frames. Eighth-note meters go down to half the
/// minimum; no beat is shorter than 8 frames.
JointGraph joint_graph(int minimum, int maximum, std::span<const MeterPattern> patterns);

}  // namespace vorlane::decoding
