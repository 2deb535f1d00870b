/*
 * Finds the bass root that sounds longest under each chord and appends it to the label.
 * `combine_timelines` gives each row the time up to the next one, `slash_note` decides whether a
 * bass is worth printing, and `bass_over` adds up the seconds. The bass events must be in time
 * order, because the ones for a chord are found by binary search.
 */
#include "chords/slash_bass.hpp"

#include <algorithm>
#include <utility>
#include <vector>

#include "support/text.hpp"

namespace vorlane::chords {
namespace {

// The last row has no successor to end it, so it is taken to last this long.
constexpr double kLastChordSeconds = 4.0;
constexpr double kShortestWindowSeconds = 1e-6;
constexpr double kMinimumCoverage = 0.5;  // anything less is a passing note

// One entry per pitch class, so C# and Db add up together.
struct HeardRoot {
    Root root;  ///< in its first spelling
    double seconds;
};

// `line` is the position among all lines, including those that are not rows.
struct TimedRow {
    std::size_t line;
    TimelineRow row;
    double start;  ///< seconds
};

/// The events that can sound in [start, end).
std::span<const Event> events_during(std::span<const Event> events, double start, double end) {
    // Finds the first event after `start`, then steps back to the one already sounding. With
    // events at 0, 3 and 5 s, the span from 4 to 6 s gets those at 3 and 5.
    auto first = std::partition_point(events.begin(), events.end(),
                                      [&](const Event& event) { return event.at <= start; });
    if (first != events.begin()) --first;
    return {first, std::partition_point(first, events.end(),
                                        [&](const Event& event) { return event.at < end; })};
}

/// The note to print after a slash under `chord`, if the bass calls for one.
std::optional<std::string> slash_note(std::string_view chord, std::span<const Event> bass_events,
                                      double start, double end) {
    const auto root = read_root(chord);
    // A label that already has a slash keeps its own bass.
    if (!root || is_no_chord(chord) || chord.find('/') != chord.npos) return std::nullopt;
    const auto bass = bass_over(events_during(bass_events, start, end), start, end);
    if (!bass || bass->coverage < kMinimumCoverage) return std::nullopt;
    // A bass a semitone above the root is far more often a misheard root than a real voicing.
    const int interval = (bass->root.pitch_class - root->pitch_class + 12) % 12;
    // 0 is the root itself and 1 the semitone above. B under C gives 11 and passes; Db under C
    // gives 1 and does not.
    if (interval <= 1) return std::nullopt;
    return bass->root.name;
}

}  // namespace

std::optional<Bass> bass_over(std::span<const Event> events, double start, double end) {
    std::vector<HeardRoot> heard;
    for (std::size_t i = 0; i < events.size(); ++i) {
        const double from = std::max(start, events[i].at);
        // The next event ends this one even if it has no root, so a "No Chord" row silences the
        // bass.
        const double to = i + 1 < events.size() ? std::min(end, events[i + 1].at) : end;
        if (to <= from || is_no_chord(events[i].chord)) continue;
        const auto root = read_root(events[i].chord);
        if (!root) continue;
        const auto known = std::find_if(heard.begin(), heard.end(), [&](const HeardRoot& other) {
            return other.root.pitch_class == root->pitch_class;
        });
        if (known == heard.end()) {
            heard.push_back({*root, to - from});
        } else {
            known->seconds += to - from;
        }
    }
    if (heard.empty()) return std::nullopt;
    // Entries stand in the order first heard, and `max_element` keeps the first of equals.
    const auto longest = std::max_element(
        heard.begin(), heard.end(),
        [](const HeardRoot& a, const HeardRoot& b) { return a.seconds < b.seconds; });
    return Bass{longest->root, longest->seconds / std::max(end - start, kShortestWindowSeconds)};
}

std::string combine_timelines(std::string_view main_timeline, std::string_view bass_timeline) {
    const std::vector<Event> bass_events = read_events(bass_timeline);

    std::vector<std::string> lines;
    std::vector<TimedRow> rows;
    for (const auto& line : split_lines(main_timeline)) {
        if (const auto row = read_row(line)) {
            // Must come before the line is stored: only then is `lines.size()` the index of this
            // line.
            rows.push_back({lines.size(), *row, stamp_seconds(row->stamp)});
        }
        lines.emplace_back(line);
    }

    for (std::size_t i = 0; i < rows.size(); ++i) {
        const auto& [line, row, start] = rows[i];
        // Rows keep their order in the text. One followed by an equal or earlier stamp has no time
        // to sound and stays unchanged.
        const double end = i + 1 < rows.size() ? rows[i + 1].start : start + kLastChordSeconds;
        if (const auto note = slash_note(row.chord, bass_events, start, end)) {
            lines[line] = row.stamp + "  " + row.chord + "/" + *note;
        }
    }

    std::string combined;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        combined += lines[i];
        // A last line without a newline is left without one.
        if (i + 1 < lines.size() || main_timeline.ends_with('\n')) combined += '\n';
    }
    return combined;
}

}  // namespace vorlane::chords
