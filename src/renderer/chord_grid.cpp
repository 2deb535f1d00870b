/*
 * Turns chord changes in seconds into segments that fit the bars of a chart. `chord_segments` runs
 * the stages in order: it snaps the rows to the beat grid, fills an opening bar, finds the end of
 * the chart, adds reminders and cuts at the bar lines. The events passed between the stages have
 * no length of their own: a chord lasts until the next event, and the last one until `end_beat`.
 * The two stages that work bar by bar first check the size of the result, and both need the same
 * end and bar length.
 */
#include "renderer/chord_grid.hpp"

#include <algorithm>
#include <cmath>
#include <set>
#include <tuple>

#include "renderer/beats.hpp"
#include "support/errors.hpp"

namespace vorlane::renderer {
namespace {

/// A chord shorter than this many beats between two equal chords is a flicker of the recogniser.
constexpr double shortest_passing_chord = 1.0;

constexpr std::int64_t bars_between_reminders = 2;

/// A label is copied into every bar that it lasts, so a huge one could exhaust the memory.
constexpr double max_label_bytes_per_chart = 128.0 * 1024 * 1024;

/// The nearest grid point; a chord that starts before the first downbeat lands on it.
double snap(double beat, double grid) {
    if (grid == 0.0) throw ZeroDivisionError("The grid step must not be zero.");
    // Halves round to the even neighbour in the default rounding mode: with a grid of 1, beat 2.5
    // goes to 2 and 3.5 to 4.
    const double point = std::nearbyint(require_finite(beat / grid, "a chord change")) * grid;
    return point > 0.0 ? require_on_chart(point, "a chord change") : 0.0;
}

// Compares with the last chord kept, not the last one read. In C at 0, G at 4, C at 4.5 the G
// lasts half a beat and is skipped, then the second C equals the sounding one and goes too, which
// leaves a single C.
std::vector<ChordEvent> without_passing_chords(std::span<const ChordEvent> events) {
    std::vector<ChordEvent> kept;
    for (std::size_t i = 0; i < events.size(); ++i) {
        if (!kept.empty()) {
            const std::string& sounding = kept.back().chord;
            const bool passing = i + 1 < events.size() && events[i + 1].chord == sounding &&
                                 events[i + 1].beat - events[i].beat < shortest_passing_chord;
            if (passing || events[i].chord == sounding) continue;
        }
        kept.push_back(events[i]);
    }
    return kept;
}

double end_of(std::span<const ChordEvent> events, std::size_t index, double end_beat) {
    return index + 1 < events.size() ? events[index + 1].beat : end_beat;
}

/// Bounds the work before anything is produced bar by bar.
void require_printable(std::span<const ChordEvent> events, double end_beat,
                       std::int64_t beats_per_bar) {
    require_bar_length(beats_per_bar);
    require_on_chart(end_beat, "the end of the chart");
    for (const ChordEvent& event : events) require_on_chart(event.beat, "a chord change");

    double whole_bars = 0.0;
    double label_bytes = 0.0;
    for (std::size_t i = 0; i < events.size(); ++i) {
        // Rows out of time order give a negative length, which counts as nothing.
        const double length = std::max(0.0, end_of(events, i, end_beat) - events[i].beat);
        const double bars = std::floor(length / static_cast<double>(beats_per_bar));
        whole_bars += bars;
        // One more than the whole bars, for the part bar: nine beats from a bar line in bars of
        // four give 2 + 1 copies.
        label_bytes += (bars + 1.0) * static_cast<double>(events[i].chord.size());
    }
    // Only rows that jump back and forth in time can cover more than the chart itself.
    require_on_chart(whole_bars * static_cast<double>(beats_per_bar), "the chords");
    if (label_bytes > max_label_bytes_per_chart) {
        throw ValueError("The chord labels are too long to print.");
    }
}

}  // namespace

std::vector<ChordEvent> quantized_events(std::span<const TimelineRow> chords,
                                         std::span<const double> beats, double grid,
                                         double anchor) {
    std::vector<ChordEvent> collapsed;
    for (const TimelineRow& row : chords) {
        const double beat = snap(beat_coord(row.time, beats, anchor), grid);
        // Tested before the label, so that the later row replaces the earlier on one grid point.
        // The replacement may repeat the chord before it: C at 0, G at 4, C at 4 leaves two Cs
        // here, and `without_passing_chords` removes the second.
        if (!collapsed.empty() && same_position(collapsed.back().beat, beat)) {
            collapsed.back() = {beat, row.label};
        } else if (collapsed.empty() || collapsed.back().chord != row.label) {
            collapsed.push_back({beat, row.label});
        }
    }
    return without_passing_chords(collapsed);
}

void fill_opening_bar(std::vector<ChordEvent>& events, std::int64_t beats_per_bar) {
    if (events.empty()) return;
    // The events need not be in time order, so the earliest is searched for.
    double entry = events.front().beat;
    for (const ChordEvent& event : events) entry = std::min(entry, event.beat);
    const double bar_line = bar_start(bar_index(entry, beats_per_bar), beats_per_bar);
    if (entry - bar_line > beat_tolerance) {
        events.insert(events.begin(), {bar_line, std::string(no_chord)});
    }
}

double chart_end(std::span<const ChordEvent> events, double last_beat, std::int64_t beats_per_bar) {
    const auto bar = static_cast<double>(beats_per_bar);
    // The last beat itself lasts one beat: a last beat at 16 in bars of four needs 17, which
    // rounds up to 20.
    double end = std::max(require_finite(last_beat, "the last beat") + 1.0, bar);
    // The latest change rather than the last row: a hand-edited timeline out of time order would
    // otherwise leave a chord beyond the end, in a bar cut short.
    for (const ChordEvent& event : events) end = std::max(end, event.beat + 1.0);
    return require_on_chart(std::ceil(end / bar) * bar, "the end of the chart");
}

// A chord held from beat 0 to 14 in bars of four gets reminders at 8, two bars on, and at 12,
// where the bar of its change begins.
std::vector<ChordEvent> add_periodic_bar_events(std::span<const ChordEvent> events, double end_beat,
                                                std::int64_t beats_per_bar) {
    require_printable(events, end_beat, beats_per_bar);

    std::vector<ChordEvent> announced(events.begin(), events.end());
    for (std::size_t i = 0; i < events.size(); ++i) {
        const auto& [start, chord] = events[i];
        if (chord == no_chord) continue;
        const double end = end_of(events, i, end_beat);
        // The tolerance keeps a chord that ends on a bar line from being announced in the bar that
        // begins there.
        const std::int64_t last_bar = bar_index(end - beat_tolerance, beats_per_bar);
        for (std::int64_t bar = bar_index(start, beats_per_bar) + bars_between_reminders;
             bar <= last_bar; bar += bars_between_reminders) {
            announced.push_back({bar_start(bar, beats_per_bar), chord});
        }
        const double change_bar = bar_start(bar_index(end, beats_per_bar), beats_per_bar);
        if (start < change_bar && change_bar < end) announced.push_back({change_bar, chord});
    }

    // Equal events must become neighbours, since `std::unique` compares neighbours alone. A chord
    // from 0 to 18 in bars of four gets beat 16 twice, as a periodic reminder and as the bar of
    // its change.
    std::sort(announced.begin(), announced.end(), [](const ChordEvent& a, const ChordEvent& b) {
        return std::tie(a.beat, a.chord) < std::tie(b.beat, b.chord);
    });
    announced.erase(std::unique(announced.begin(), announced.end()), announced.end());
    return announced;
}

std::vector<ChordSegment> split_segments(std::span<const ChordEvent> events, double end_beat,
                                         std::int64_t beats_per_bar) {
    require_printable(events, end_beat, beats_per_bar);

    // Looked up by exact value. That works because the reminders and the cuts both take their bar
    // lines from `bar_start`.
    std::set<double> announcements;
    for (const ChordEvent& event : events) announcements.insert(event.beat);

    std::vector<ChordSegment> segments;
    for (std::size_t i = 0; i < events.size(); ++i) {
        const std::string& chord = events[i].chord;
        const double end = end_of(events, i, end_beat);
        double start = events[i].beat;
        // The tolerance stops the loop before rounding can leave a sliver of a segment at the end.
        for (std::int64_t bar = bar_index(start, beats_per_bar); start < end - beat_tolerance;
             ++bar) {
            const double stop = std::min(end, bar_start(bar + 1, beats_per_bar));
            segments.push_back(
                {start, stop - start, chord,
                 announcements.contains(start) ? std::optional(chord) : std::nullopt});
            start = stop;
        }
    }
    return segments;
}

std::vector<ChordSegment> chord_segments(std::span<const TimelineRow> rows,
                                         std::span<const double> beats, double anchor, double grid,
                                         std::int64_t beats_per_bar) {
    // The chart ends after the last beat, and a grid needs two beats to have a beat length.
    if (beats.size() < 2) throw ValueError("A chord grid needs at least two beats.");
    std::vector<ChordEvent> events = quantized_events(rows, beats, grid, anchor);
    fill_opening_bar(events, beats_per_bar);
    // Goes through the same conversion as the rows, so that the end is measured from the first
    // downbeat too.
    const double last_beat = beat_coord(beats.back(), beats, anchor);
    const double end_beat = chart_end(events, last_beat, beats_per_bar);
    events = add_periodic_bar_events(events, end_beat, beats_per_bar);
    return split_segments(events, end_beat, beats_per_bar);
}

}  // namespace vorlane::renderer
