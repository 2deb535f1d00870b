/*
 * Runs the rhythm stages in order: narrow the tempi and meters, build the joint graph, find a
 * path, and place beats along it. The tracked beats then supply the tempi for a constant grid, so
 * they have to exist first. Both grids are rated against the same activations, and the chosen one
 * is converted into the published result. The meter patterns found at the start serve every later
 * stage that needs them, including naming the final meter.
 */
#include "decoding/rhythm_decoding.hpp"

#include <algorithm>
#include <cmath>

#include "decoding/beat_placement.hpp"
#include "decoding/constant_tempo.hpp"
#include "decoding/grid_choice.hpp"
#include "decoding/search_space.hpp"
#include "support/errors.hpp"
#include "support/numbers.hpp"

namespace vorlane::decoding {
namespace {

constexpr double shortest_last_beat = 0.0001;    // seconds
constexpr double closing_bar_line_slack = 0.05;  // seconds past the end of the audio

/// Rates a grid by the mean activation under its beats.
RatedGrid rated(std::span<const TrackedBeat> beats, const BeatActivations& activations) {
    // Without beats the mean below would be 0 / 0, a NaN that makes every comparison of ratings
    // false.
    if (beats.empty()) return {beats, 0};
    const auto last_frame = std::ssize(activations.beats) - 1;
    std::vector<float> heard;
    for (const TrackedBeat& beat : beats) {
        // A downbeat is judged by the downbeat head and any other beat by the beat head. The last
        // frame comes from the beat head alone, so both heads need the same length.
        const auto head = beat.is_downbeat ? activations.downbeats : activations.beats;
        const std::int64_t frame = to_int64(beat.time * frames_per_second);
        // Clamping lets a beat just outside the audio count with the first or last frame instead
        // of reading out of bounds.
        heard.push_back(head[std::clamp<std::int64_t>(frame, 0, last_frame)]);
    }
    return {beats, pairwise_sum<float>(heard) / static_cast<float>(heard.size())};
}

// The grid must not be empty, because its front stands in for a missing downbeat; the caller
// passes at least two beats, which also gives the median an interval.
Metro publish(std::span<const TrackedBeat> grid, std::span<const MeterPattern> patterns,
              double duration) {
    const auto first_downbeat =
        std::find_if(grid.begin(), grid.end(), [](TrackedBeat beat) { return beat.is_downbeat; });
    Metro metro{
        .beats = {},
        .downbeats = {},
        .first_downbeat = first_downbeat != grid.end() ? first_downbeat->time : grid.front().time,
        .bpm = divide(60, median_interval(grid)),
        .meter = dominant_meter(grid, patterns),
    };
    for (const TrackedBeat& beat : grid) {
        // The two lists end at different limits. With a duration of 180 s, a downbeat at 180.03 s
        // closes the last bar and enters downbeats, yet it is left out of beats. Downbeats is
        // therefore not always a subset of beats.
        if (beat.time < duration - shortest_last_beat) metro.beats.push_back(beat.time);
        if (beat.is_downbeat && beat.time <= duration + closing_bar_line_slack) {
            metro.downbeats.push_back(beat.time);
        }
    }
    return metro;
}

}  // namespace

Metro decode_rhythm(const RhythmEvidence& evidence, double duration, const PathFinder& find_path) {
    // Any length bounds the grid, even a negative one, but NaN would compare false everywhere.
    if (std::isnan(duration)) throw ValueError("duration must be a number of seconds");
    const IntervalRange intervals = likely_intervals(evidence.tempo_classes);
    const std::vector<MeterPattern> patterns = likely_meters(evidence.meter_classes);

    const JointGraph graph = joint_graph(intervals.shortest, intervals.longest, patterns);
    // Path entries are indices into graph.states, so the path must come from this very graph.
    const BeatGrid tracked = placed_beats(evidence.observations, graph.states, find_path(graph));
    if (tracked.size() < 2) throw ValueError("Could not detect a beat grid in this audio.");

    const BeatGrid constant = constant_beats(
        evidence.activations, constant_tempi(evidence.tempo_classes, times_of(tracked)), patterns,
        duration);
    const GridChoice choice = readable_grid(rated(tracked, evidence.activations),
                                            rated(constant, evidence.activations), patterns);
    // A single pulse on the loudest hit rates very well, but it takes two beats to have a tempo.
    const bool use_constant = choice == GridChoice::constant && constant.size() >= 2;
    return publish(use_constant ? constant : tracked, patterns, duration);
}

}  // namespace vorlane::decoding
