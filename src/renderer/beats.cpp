/*
 * Turns times in seconds into beat positions and beat positions into bars. `raw_beat_coord` finds
 * the surrounding beats by binary search and interpolates, and `beat_coord` shifts the result to
 * the first downbeat. The bar functions divide by the bar length without checking it, so
 * `require_bar_length` has to come first.
 */
#include "renderer/beats.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "support/errors.hpp"
#include "support/numbers.hpp"

namespace vorlane::renderer {

double raw_beat_coord(double t, std::span<const double> beats) {
    if (beats.size() < 2) throw IndexError("A beat grid needs at least 2 beats.");

    const auto beat =
        static_cast<std::size_t>(std::max<std::ptrdiff_t>(last_at_or_before(beats, t), 0));
    // The last beat starts no interval, so times after it borrow the one before. For beats 1.0,
    // 1.5, 2.0 a time of 2.25 gives 2 + 0.25 / 0.5 = 2.5, and 0.75 gives -0.5.
    const std::size_t interval = std::min(beat, beats.size() - 2);
    const double length = beats[interval + 1] - beats[interval];
    if (length == 0.0)
        throw ZeroDivisionError("Two beats at the edge of the grid have the same time.");
    return static_cast<double>(beat) + (t - beats[beat]) / length;
}

double beat_coord(double t, std::span<const double> beats, double anchor) {
    return raw_beat_coord(t, beats) - anchor;
}

std::ptrdiff_t last_at_or_before(std::span<const double> values, double position) {
    std::size_t low = 0;
    std::size_t high = values.size();
    while (low < high) {
        const std::size_t middle = (low + high) / 2;
        if (position < values[middle]) {
            high = middle;
        } else {
            // Equal values move on to the right, so the last of several duplicates is found.
            low = middle + 1;
        }
    }
    return static_cast<std::ptrdiff_t>(low) - 1;
}

double require_finite(double value, std::string_view what) {
    if (!std::isfinite(value)) {
        throw ValueError("Cannot place " + std::string(what) + ": it is not a finite number.");
    }
    return value;
}

double require_on_chart(double beats, std::string_view what) {
    // Finiteness is checked first because NaN would pass the comparison. The limit holds in both
    // directions, and exactly `max_chart_beats` is accepted.
    if (std::abs(require_finite(beats, what)) > static_cast<double>(max_chart_beats)) {
        throw ValueError("Cannot place " + std::string(what) + ": a chart holds at most " +
                         std::to_string(max_chart_beats) + " beats.");
    }
    return beats;
}

void require_bar_length(std::int64_t beats_per_bar) {
    if (beats_per_bar == 0) throw ZeroDivisionError("A bar must hold at least one beat.");
    if (beats_per_bar < 0) throw ValueError("A bar must hold at least one beat.");
    require_on_chart(static_cast<double>(beats_per_bar), "a bar of this time signature");
}

std::int64_t bar_index(double beat, std::int64_t beats_per_bar) {
    // Rounds down, not towards zero: in bars of 4, beat -1 lies in bar -1.
    return to_int64(std::floor(beat / static_cast<double>(beats_per_bar)));
}

double bar_start(std::int64_t bar, std::int64_t beats_per_bar) {
    return static_cast<double>(bar) * static_cast<double>(beats_per_bar);
}

double position_in_bar(double beat, std::int64_t beats_per_bar) {
    return floor_mod(beat, static_cast<double>(beats_per_bar));
}

double hundredths(double beats) {
    return round_to(beats, 2);
}

bool same_position(double a, double b) {
    constexpr double relative_tolerance = 1e-9;
    // The tolerance grows with the positions: near beat 1000 it is 0.000001. Against 0 only 0
    // itself matches, which needs the `<=`.
    return std::abs(a - b) <= relative_tolerance * std::max(std::abs(a), std::abs(b));
}

}  // namespace vorlane::renderer
