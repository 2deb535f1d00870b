/*
 * Weighs two beat grids by confidence and by the median gap between their beats. The confidences
 * pick a default; by_pulse() then sorts the grids into fast and slow, and a playable double time
 * overrides the default with the fast one. The pattern-list overload supplies the meter lookup and
 * equality to the template that runs these steps.
 */
#include "decoding/grid_choice.hpp"

#include <cmath>
#include <cstdint>
#include <functional>

namespace vorlane::decoding {
namespace {

constexpr double nearly_as_good = 0.9;  // of the other grid's confidence
constexpr double least_confidence = 0.15;
constexpr double slowest_playable_bpm = 50;
constexpr double fastest_playable_bpm = 200;

}  // namespace

GridChoice steadier_grid(double tracked_confidence, double constant_confidence) {
    // With 0.8 for the tracked grid, the constant one wins from about 0.72 up.
    const bool steady = constant_confidence >= nearly_as_good * tracked_confidence;
    return steady ? GridChoice::constant : GridChoice::tracked;
}

PulseOrder by_pulse(RatedGrid tracked, RatedGrid constant) {
    const double tracked_step = median_interval(tracked.beats);
    const double constant_step = median_interval(constant.beats);
    if (constant_step < tracked_step) {
        return {GridChoice::constant, constant, tracked, constant_step, tracked_step};
    }
    return {GridChoice::tracked, tracked, constant, tracked_step, constant_step};
}

bool is_playable_double_time(const PulseOrder& order, const std::function<bool()>& same_meter) {
    // Written as a negation so that NaN is refused along with zero, before the divisions.
    if (!(order.fast_step > 0)) return false;
    const double ratio = order.slow_step / order.fast_step;
    const double bpm = 60 / order.fast_step;
    // Gaps of 0.4 s and 0.8 s give ratio 2 and 150 bpm, so the meters are then compared. A slow
    // grid at 0.5 asks 0.45 of the fast one; at 0.1 the floor of 0.15 applies.
    return 1.9 <= ratio && ratio <= 2.1 && slowest_playable_bpm <= bpm &&
           bpm <= fastest_playable_bpm && same_meter() &&
           order.fast_grid.confidence >=
               std::fmax(nearly_as_good * order.slow_grid.confidence, least_confidence);
}

GridChoice readable_grid(RatedGrid tracked, RatedGrid constant,
                         std::span<const MeterPattern> patterns) {
    const auto meter_of = [patterns](std::int64_t index) { return meter_at(patterns, index); };
    return readable_grid(tracked, constant, meter_of, std::equal_to<MeterPattern>());
}

}  // namespace vorlane::decoding
