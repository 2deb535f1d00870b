// Reading a chord timeline: its rows, their times and the roots of their chords.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "support/note_names.hpp"

namespace vorlane::chords {

using note_names::natural_pitch_classes;

/// The labels that a timeline may give a stretch without harmony.
inline constexpr std::array<std::string_view, 3> kNoChordLabels{note_names::no_chord, "N.C.", "NC"};

/// One line of a chord timeline, such as "01:07.50  Gm7".
struct TimelineRow {
    std::string stamp;  ///< as written
    std::string chord;
};

struct Event {
    double at;  ///< seconds
    std::string chord;

    bool operator==(const Event&) const = default;
};

struct Root {
    std::string name;  ///< spelled with "b" or "#"
    int pitch_class;
};

/// Reads a line as a row; any other line gives nothing.
std::optional<TimelineRow> read_row(std::string_view line);

/// The seconds of a stamp such as "01:07.50".
double stamp_seconds(std::string_view stamp);

/// Every row of a timeline in time order; rows at the same time keep their order.
std::vector<Event> read_events(std::string_view timeline);

/// The note that a chord label starts with.
std::optional<Root> read_root(std::string_view chord);

bool is_no_chord(std::string_view chord);

}  // namespace vorlane::chords
