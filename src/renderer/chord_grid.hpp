// From chord changes in seconds to chord spans on the beat grid.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "support/note_names.hpp"

namespace vorlane::renderer {

using note_names::no_chord;

/// How the score prints `no_chord`.
inline constexpr std::string_view no_chord_symbol = "N.C.";

/// One line of a chord timeline.
struct TimelineRow {
    double time;  ///< seconds
    std::string label;

    bool operator==(const TimelineRow&) const = default;
};

/// A chord that sounds from `beat` until the next event.
struct ChordEvent {
    double beat;
    std::string chord;

    bool operator==(const ChordEvent&) const = default;
};

/// A stretch of one chord that never crosses a bar line.
struct ChordSegment {
    double start;     ///< beats from the first downbeat
    double duration;  ///< beats
    std::string active_chord;
    std::optional<std::string> label;  ///< printed only where the chord is announced
};

/// Snaps the rows to multiples of `grid` beats, then removes repeats and passing chords.
std::vector<ChordEvent> quantized_events(std::span<const TimelineRow> chords,
                                         std::span<const double> beats, double grid, double anchor);

/// Puts "No Chord" before a first chord that enters inside a bar. Slashes have no positions of
/// their own, so the chord would otherwise slide to the bar line and leave the bar short.
void fill_opening_bar(std::vector<ChordEvent>& events, std::int64_t beats_per_bar);

/// The first bar line that leaves room for the last beat and the latest chord; at least one bar.
double chart_end(std::span<const ChordEvent> events, double last_beat, std::int64_t beats_per_bar);

/// Announces a held chord again every second bar, and at the start of the bar in which it ends.
std::vector<ChordEvent> add_periodic_bar_events(std::span<const ChordEvent> events, double end_beat,
                                                std::int64_t beats_per_bar);

/// Cuts each chord's span at the bar lines.
std::vector<ChordSegment> split_segments(std::span<const ChordEvent> events, double end_beat,
                                         std::int64_t beats_per_bar);

/// The whole chord layout of a chart, the stages above in their order: the rows on the grid, a
/// full opening bar, the chart's end after the last beat, the reminders and the cutting.
///
/// @param beats   the beat times of the metro document, in seconds; at least two
/// @param anchor  the raw beat coordinate of the first downbeat
std::vector<ChordSegment> chord_segments(std::span<const TimelineRow> rows,
                                         std::span<const double> beats, double anchor, double grid,
                                         std::int64_t beats_per_bar);

}  // namespace vorlane::renderer
