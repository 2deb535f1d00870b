// Which of the two beat grids makes the better chart.
#pragma once

#include <functional>
#include <span>

#include "decoding/beat_grid.hpp"

namespace vorlane::decoding {

struct RatedGrid {
    std::span<const TrackedBeat> beats;
    double confidence;  ///< how well the rhythm model supports the beats, 0 to 1
};

enum class GridChoice { tracked, constant };

/// The constant grid, unless it is clearly less well supported.
GridChoice steadier_grid(double tracked_confidence, double constant_confidence);

/// Two grids of two beats or more, by the median gap between their beats.
struct PulseOrder {
    GridChoice fast;  ///< the tracked grid when both gaps are equal
    RatedGrid fast_grid;
    RatedGrid slow_grid;
    double fast_step;  ///< seconds
    double slow_step;  ///< seconds
};

PulseOrder by_pulse(RatedGrid tracked, RatedGrid constant);

/// Whether the faster grid is the slower one in a playable double time, nearly as well supported.
/// `same_meter` tells whether both grids count the same bars most of the time; it is asked only
/// once the two pulses are found to be a playable double time.
bool is_playable_double_time(const PulseOrder& order, const std::function<bool()>& same_meter);

/// steadier_grid(); but when one grid is the other in double time, the faster one: it gives each
/// chord more room in the bar. A grid of fewer than two beats has no tempo, and then only the
/// confidences decide.
///
/// @param meter_of  the meter of a pattern index; asked for the faster grid's dominant pattern,
///                  then the slower one's, before any test
/// @param same      whether two such meters are one; asked only once the tempi are in double time
template <class MeterOf, class Same>
GridChoice readable_grid(RatedGrid tracked, RatedGrid constant, MeterOf meter_of, Same same) {
    const GridChoice selected = steadier_grid(tracked.confidence, constant.confidence);
    if (tracked.beats.size() < 2 || constant.beats.size() < 2) return selected;
    const PulseOrder order = by_pulse(tracked, constant);
    const auto fast_meter = meter_of(dominant_pattern(order.fast_grid.beats));
    const auto slow_meter = meter_of(dominant_pattern(order.slow_grid.beats));
    const auto same_meter = [&] { return same(fast_meter, slow_meter); };
    return is_playable_double_time(order, same_meter) ? order.fast : selected;
}

/// readable_grid() for patterns given as numbers.
GridChoice readable_grid(RatedGrid tracked, RatedGrid constant,
                         std::span<const MeterPattern> patterns);

}  // namespace vorlane::decoding
