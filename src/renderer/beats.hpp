// Musical time. Positions and lengths are in beats from the first downbeat, and a beat is written
// as a quarter note whatever the time signature says.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace vorlane::renderer {

/// Positions closer than this many beats are the same position.
inline constexpr double beat_tolerance = 1e-6;

/// Nearly six days of music at 120 bpm: a longer chart can only come from broken input.
inline constexpr std::int64_t max_chart_beats = 1'000'000;

/// Fractional index of `t` (seconds) in the beat times, continued with the nearest interval
/// before the first beat and after the last.
double raw_beat_coord(double t, std::span<const double> beats);

/// Beats from the first downbeat, whose raw coordinate is `anchor`, to `t` (seconds).
double beat_coord(double t, std::span<const double> beats, double anchor);

/// Index of the last value at or before `position`, or -1. Safe on values that are out of order.
std::ptrdiff_t last_at_or_before(std::span<const double> values, double position);

/// Returns `value`; throws ValueError naming `what` when it is NaN or infinite.
double require_finite(double value, std::string_view what);

/// Returns `beats`; throws ValueError naming `what` when no chart could hold that many.
double require_on_chart(double beats, std::string_view what);

/// Throws unless a bar holds from 1 to `max_chart_beats` beats.
void require_bar_length(std::int64_t beats_per_bar);

/// The bar that holds `beat`, counted from 0.
std::int64_t bar_index(double beat, std::int64_t beats_per_bar);

/// The beat on which `bar` begins.
double bar_start(std::int64_t bar, std::int64_t beats_per_bar);

/// Beats from the preceding bar line to `beat`.
double position_in_bar(double beat, std::int64_t beats_per_bar);

/// Rounds to hundredths of a beat, so that errors cannot pile up while a length is cut.
double hundredths(double beats);

/// Whether two computed positions differ by rounding error only.
bool same_position(double a, double b);

}  // namespace vorlane::renderer
