#include "decoding/grid_choice.hpp"

#include <cmath>

namespace vorlane::decoding {
namespace {

constexpr double nearly_as_good = 0.9;  // of the other grid's confidence
constexpr double least_confidence = 0.15;
constexpr double slowest_playable_bpm = 50;
constexpr double fastest_playable_bpm = 200;

bool is_playable_double_time(RatedGrid fast, RatedGrid slow,
                             std::span<const MeterPattern> patterns) {
    const bool same_meter =
        dominant_meter(fast.beats, patterns) == dominant_meter(slow.beats, patterns);
    const double step = median_interval(fast.beats);
    if (!(step > 0)) return false;
    const double ratio = median_interval(slow.beats) / step;
    const double bpm = 60 / step;
    return same_meter && 1.9 <= ratio && ratio <= 2.1 && slowest_playable_bpm <= bpm &&
           bpm <= fastest_playable_bpm &&
           fast.confidence >= std::fmax(nearly_as_good * slow.confidence, least_confidence);
}

}  // namespace

GridChoice readable_grid(RatedGrid tracked, RatedGrid constant,
                         std::span<const MeterPattern> patterns) {
    if (tracked.beats.size() >= 2 && constant.beats.size() >= 2) {
        if (is_playable_double_time(tracked, constant, patterns)) return GridChoice::tracked;
        if (is_playable_double_time(constant, tracked, patterns)) return GridChoice::constant;
    }
    const bool steady = constant.confidence >= nearly_as_good * tracked.confidence;
    return steady ? GridChoice::constant : GridChoice::tracked;
}

}  // namespace vorlane::decoding
