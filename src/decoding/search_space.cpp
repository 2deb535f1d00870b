/*
 * Counts how often each tempo and meter class occurs and derives the limits of the search from
 * those counts. For tempo, each candidate from 1 to 250 bpm gathers support from nearby bins, and
 * the winner sets a range around itself. For meter, each class is tested against a share of the
 * frames. Empty input still yields usable limits: the full tempo range, and both 3/4 and 4/4.
 */
#include "decoding/search_space.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "support/numbers.hpp"

namespace vorlane::decoding {
namespace {

constexpr int slowest_bpm = 40;
constexpr int fastest_bpm = 250;
constexpr int longest_bar = 12;  // beats

/// Frames per class; `top` also takes every class above it.
std::vector<std::size_t> histogram(std::span<const std::int32_t> classes, int top) {
    std::vector<std::size_t> counts(top + 1);
    // A class of 300 with a top of 250 is counted in bin 250, so no value can index past the end.
    for (const int value : classes) ++counts[std::clamp(value, 0, top)];
    return counts;
}

/// The mean count around `bpm`, each bin weighing less with its distance.
double support_for(int bpm, std::span<const std::size_t> counts) {
    std::vector<double> weights;
    std::vector<double> weighted;
    // At 120 bpm the bins run from 80 to 180. The lower bound of 1 leaves out bin 0, the frames
    // without a tempo, and also keeps one bin in range at 1 bpm, so the sum of weights is never
    // zero.
    for (int bin = std::max(2 * bpm / 3, 1); bin <= std::min(3 * bpm / 2, fastest_bpm); ++bin) {
        weights.push_back(1.0 / (std::abs(bin - bpm) + 1));
        weighted.push_back(static_cast<double>(counts[bin]) * weights.back());
    }
    return pairwise_sum<double>(weighted) / pairwise_sum<double>(weights);
}

/// In bpm; 0 when no frame has a tempo.
int prevailing_tempo(std::span<const std::int32_t> tempo_classes) {
    const auto counts = histogram(tempo_classes, fastest_bpm);
    int peak = 0;
    double to_beat = 0;
    for (int bpm = 1; bpm <= fastest_bpm; ++bpm) {
        // A support of 10.7 is remembered as 10, so a later tempo with 10.2 replaces it.
        if (const double support = support_for(bpm, counts); support > to_beat) {
            peak = bpm;
            // Dropping the fraction lets the faster tempo win a near tie.
            to_beat = std::trunc(support);
        }
    }
    return peak;
}

}  // namespace

IntervalRange likely_intervals(std::span<const std::int32_t> tempo_classes) {
    int slowest = slowest_bpm;
    int fastest = fastest_bpm;
    // A peak of 120 gives 80 to 180 bpm, while a peak of 50 gives 40 to 75, because its lower end
    // of 33 is raised to the limit. A peak at or beyond either limit leaves the full range.
    if (const int peak = prevailing_tempo(tempo_classes); slowest < peak && peak < fastest) {
        slowest = std::max(2 * peak / 3, slowest);
        fastest = std::min(3 * peak / 2, fastest);
    }
    // The fastest tempo has the shortest beat, so the ends swap places. The division is in whole
    // frames and drops the fraction.
    return {frames_per_minute / fastest, frames_per_minute / slowest};
}

std::vector<MeterPattern> likely_meters(std::span<const std::int32_t> meter_classes) {
    const auto counts = histogram(meter_classes, longest_bar);
    const auto common = [&](std::size_t count) { return count > meter_classes.size() / 10; };
    // Starts at bin 2, so frames of class 0 or 1 never count as a decision, however many there
    // are. They still count towards the total that the tenth is taken from.
    const bool undecided = std::none_of(counts.begin() + 2, counts.end(), common);
    std::vector<MeterPattern> patterns;
    for (int beats = 2; beats <= longest_bar; ++beats) {
        if (common(counts[beats]) || beats == 3 || (beats == 4 && undecided)) {
            // Six beats are paired with 8 and every other count with 4.
            patterns.push_back({beats, beats == 6 ? 8 : 4});
        }
    }
    return patterns;
}

}  // namespace vorlane::decoding
