// Inversions, found by laying the bass stem's timeline under that of the mix.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "chords/timeline.hpp"

namespace vorlane::chords {

/// The bass note that dominates a stretch of time.
struct Bass {
    Root root;
    double coverage;  ///< share of the stretch, 0 to 1
};

/// The root that sounds longest in [start, end); of equals, the one heard first.
/// `events` are in time order, and the last of them lasts until `end`.
std::optional<Bass> bass_over(std::span<const Event> events, double start, double end);

/// Gives each chord of the mix the bass note that dominates it, as in "Gm7/Bb".
std::string combine_timelines(std::string_view main_timeline, std::string_view bass_timeline);

}  // namespace vorlane::chords
