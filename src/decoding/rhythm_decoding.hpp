// The whole rhythm decoding: from what the model heard to the song's beats, tempo and meter.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "decoding/beat_grid.hpp"
#include "decoding/constant_grid.hpp"
#include "decoding/joint_graph.hpp"
#include "support/matrix.hpp"

namespace vorlane::decoding {

/// The rhythm model's outputs for a whole song.
struct RhythmEvidence {
    std::span<const std::int32_t> tempo_classes;  ///< [frames], bpm
    std::span<const std::int32_t> meter_classes;  ///< [frames], beats per bar
    BeatActivations activations;
    MatrixView<const float> observations;  ///< [frames, 3], made from `activations`
};

/// Times are seconds from the start of the audio.
struct Metro {
    std::vector<double> beats;
    std::vector<double> downbeats;
    double first_downbeat;  ///< the first beat, if there is no downbeat
    double bpm;
    MeterPattern meter;
};

/// Gives the best state of every frame of the observations.
using PathFinder = std::function<std::vector<std::int64_t>(const JointGraph&)>;

/// Tracks the beats, lets a constant-tempo grid compete with them and publishes the winner.
///
/// @param duration  of the audio, in seconds
Metro decode_rhythm(const RhythmEvidence& evidence, double duration, const PathFinder& find_path);

}  // namespace vorlane::decoding
