// Which of the two beat grids makes the better chart.
#pragma once

#include <span>

#include "decoding/beat_grid.hpp"

namespace vorlane::decoding {

struct RatedGrid {
    std::span<const TrackedBeat> beats;
    double confidence;  ///< how well the rhythm model supports the beats, 0 to 1
};

enum class GridChoice { tracked, constant };

/// The constant grid, unless it is clearly less well supported. But when one grid is the other in
/// double time, the faster one: it gives each chord more room in the bar.
GridChoice readable_grid(RatedGrid tracked, RatedGrid constant,
                         std::span<const MeterPattern> patterns);

}  // namespace vorlane::decoding
