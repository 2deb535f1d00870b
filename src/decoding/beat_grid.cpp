/*
 * Answers questions about a list of beats: their times, their usual gap and their prevailing
 * meter. Beats carry only an index, so the pattern list passed along must belong to the same song.
 */
#include "decoding/beat_grid.hpp"

#include <algorithm>
#include <map>
#include <string>
#include <utility>

#include "support/errors.hpp"
#include "support/numbers.hpp"

namespace vorlane::decoding {

std::vector<double> times_of(std::span<const TrackedBeat> beats) {
    std::vector<double> times;
    times.reserve(beats.size());
    for (const TrackedBeat& beat : beats) times.push_back(beat.time);
    return times;
}

double median_interval(std::span<const TrackedBeat> beats) {
    std::vector<double> gaps;
    for (std::size_t i = 1; i < beats.size(); ++i)
        gaps.push_back(beats[i].time - beats[i - 1].time);
    // Beats at 0, 0.5, 1 and 2 s have gaps of 0.5, 0.5 and 1 s; the median stays 0.5 despite the
    // long gap.
    return median(std::move(gaps));
}

std::int64_t dominant_pattern(std::span<const TrackedBeat> beats) {
    // Without this, `max_element` would return the end of an empty map, which must not be
    // dereferenced.
    if (beats.empty()) throw ValueError("A grid without beats has no meter.");
    std::map<std::int64_t, std::size_t> counts;
    for (const TrackedBeat& beat : beats) ++counts[beat.pattern];
    const auto fewer = [](const auto& a, const auto& b) { return a.second < b.second; };
    // The map runs through rising indices and the first maximum wins, so a tie between 0 and 2
    // gives 0.
    return std::max_element(counts.begin(), counts.end(), fewer)->first;
}

void require_pattern(std::int64_t index, std::size_t count) {
    if (index < 0 || static_cast<std::uint64_t>(index) >= count) {
        throw IndexError("There is no meter pattern " + std::to_string(index) + ".");
    }
}

MeterPattern meter_at(std::span<const MeterPattern> patterns, std::int64_t index) {
    // Has to precede the lookup, as a span's `[]` does not check its index.
    require_pattern(index, patterns.size());
    return patterns[index];
}

MeterPattern dominant_meter(std::span<const TrackedBeat> beats,
                            std::span<const MeterPattern> patterns) {
    return meter_at(patterns, dominant_pattern(beats));
}

}  // namespace vorlane::decoding
