// Narrows the joint model to the tempi and meters that the rhythm model heard in the song.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "decoding/beat_grid.hpp"

namespace vorlane::decoding {

/// Beat lengths in frames, both ends included.
struct IntervalRange {
    int shortest;
    int longest;
};

/// From two thirds to three halves of the prevailing tempo, which shuts out half and double time;
/// 40 to 250 bpm when no tempo between those prevails.
///
/// @param tempo_classes  [frames], in bpm, none negative
IntervalRange likely_intervals(std::span<const std::int32_t> tempo_classes);

/// The meters heard in more than a tenth of the song, or else 4/4; always with 3/4. Ascending.
///
/// @param meter_classes  [frames], in beats per bar, none negative
std::vector<MeterPattern> likely_meters(std::span<const std::int32_t> meter_classes);

}  // namespace vorlane::decoding
