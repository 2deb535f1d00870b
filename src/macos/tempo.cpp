/*
 * Turns beat times into a tempo through the median gap: beats at 0, 0.5, 1 and 2 seconds give 120.
 */
#include "macos/tempo.hpp"

#include <cmath>
#include <utility>
#include <vector>

#include "support/numbers.hpp"

namespace vorlane::macos {

std::optional<double> median_tempo(std::span<const double> beats) {
    std::vector<double> gaps;
    for (std::size_t i = 1; i < beats.size(); ++i) {
        const double gap = beats[i] - beats[i - 1];
        // Repeated or backward times are skipped, which also keeps the divisor above zero.
        if (std::isfinite(gap) && gap > 0.0) gaps.push_back(gap);
    }
    if (gaps.empty()) return std::nullopt;
    return 60.0 / median(std::move(gaps));
}

}  // namespace vorlane::macos
