// Ties the detected beats to the measures of the score, for the chart document's sync list.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace vorlane::workers {

/// Where one detected beat falls in the score.
struct SyncBeat {
    std::size_t beat;     ///< index into the beat times
    std::size_t measure;  ///< index into the score's measures
    std::size_t place;    ///< within the measure; 0 is the downbeat
};

struct BeatSync {
    std::size_t pre_roll_beats = 0;  ///< how many beats come before the first measure
    std::vector<SyncBeat> beats;     ///< ends with the beats or with the score, whichever is first
};

/// Deals the beats out to the measures, starting at the first downbeat, or at the first beat when
/// the downbeat lies after them all. Times are in seconds.
BeatSync synchronise_beats(std::span<const double> beat_times, double first_downbeat,
                           std::int64_t beats_per_measure, std::size_t measure_count);

}  // namespace vorlane::workers
