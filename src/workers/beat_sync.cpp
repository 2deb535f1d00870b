/*
 * Deals detected beats out to measures by counting them from a starting beat. Beats before the
 * start are only counted as pre-roll; for the others, the distance from the start is divided by
 * the meter, giving the measure and the place within it.
 */
#include "workers/beat_sync.hpp"

#include <algorithm>

#include "support/errors.hpp"

namespace vorlane::workers {
namespace {

/// Beats and downbeats are rounded separately, so the same instant can differ by this much.
constexpr double kDownbeatToleranceSeconds = 0.001;

std::size_t start_beat(std::span<const double> beat_times, double first_downbeat) {
    // Takes the earliest match, so the times should ascend. For a downbeat at 1.000 a beat at
    // 0.9995 already counts.
    const auto found = std::find_if(beat_times.begin(), beat_times.end(), [&](double time) {
        return time >= first_downbeat - kDownbeatToleranceSeconds;
    });
    return found == beat_times.end() ? 0 : static_cast<std::size_t>(found - beat_times.begin());
}

}  // namespace

BeatSync synchronise_beats(std::span<const double> beat_times, double first_downbeat,
                           std::int64_t beats_per_measure, std::size_t measure_count) {
    if (beat_times.empty()) {
        return {};
    }
    // Comes after the test for no beats, so without beats even a zero meter yields an empty
    // result.
    if (beats_per_measure == 0) {
        throw ZeroDivisionError("integer division or modulo by zero");
    }
    if (beats_per_measure < 0) {
        throw ValueError("The meter cannot have a negative number of beats");
    }
    const auto meter = static_cast<std::size_t>(beats_per_measure);

    BeatSync sync;
    sync.pre_roll_beats = start_beat(beat_times, first_downbeat);
    for (std::size_t beat = sync.pre_roll_beats; beat < beat_times.size(); ++beat) {
        const std::size_t coordinate = beat - sync.pre_roll_beats;
        // With 2 pre-roll beats and a meter of 4, beat 7 has coordinate 5: measure 1, place 1.
        // Measures never decrease, so the first beat past the score ends the loop.
        if (coordinate / meter >= measure_count) {
            break;
        }
        sync.beats.push_back({beat, coordinate / meter, coordinate % meter});
    }
    return sync;
}

}  // namespace vorlane::workers
