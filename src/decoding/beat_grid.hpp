// The records that the stages of the rhythm decoding hand to each other.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace vorlane::decoding {

/// Frame rate of the rhythm model.
inline constexpr int frames_per_second = 100;
/// A tempo of b beats per minute is a beat interval of frames_per_minute / b frames.
inline constexpr int frames_per_minute = 60 * frames_per_second;

/// A time signature.
struct MeterPattern {
    int numerator;  ///< beats per bar
    int denominator;

    friend bool operator==(const MeterPattern&, const MeterPattern&) = default;
};

struct TrackedBeat {
    double time;  ///< seconds from the start of the audio
    bool is_downbeat;
    std::int64_t pattern;  ///< index into the song's list of meter patterns
};

/// Beats in time order.
using BeatGrid = std::vector<TrackedBeat>;

/// The seconds of every beat, in order.
std::vector<double> times_of(std::span<const TrackedBeat> beats);

/// The median gap between successive beats, in seconds. Needs two beats.
double median_interval(std::span<const TrackedBeat> beats);

/// The index of the pattern that most beats carry; the lower one on equal counts. Needs one beat.
std::int64_t dominant_pattern(std::span<const TrackedBeat> beats);

/// An IndexError unless `index` names one of `count` patterns.
void require_pattern(std::int64_t index, std::size_t count);

/// The pattern of an index; an IndexError when there is none.
MeterPattern meter_at(std::span<const MeterPattern> patterns, std::int64_t index);

/// The pattern that most beats carry; the earlier one of the list on equal counts. Needs one beat.
MeterPattern dominant_meter(std::span<const TrackedBeat> beats,
                            std::span<const MeterPattern> patterns);

}  // namespace vorlane::decoding
