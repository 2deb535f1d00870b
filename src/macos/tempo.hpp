// The one tempo figure of a beat grid.
#pragma once

#include <optional>
#include <span>

namespace vorlane::macos {

/// Beats per minute at the median gap between neighbouring beat times (seconds), which a missed or
/// doubled beat does not move. Nothing when no beat follows another.
std::optional<double> median_tempo(std::span<const double> beats);

}  // namespace vorlane::macos
