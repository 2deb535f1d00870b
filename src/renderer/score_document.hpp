// The lead sheet as a MuseScore 4 file: one part, one staff, one voice.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "renderer/chord_grid.hpp"
#include "renderer/lyrics.hpp"
#include "renderer/melody_cleanup.hpp"
#include "renderer/score_elements.hpp"

namespace vorlane::renderer {

struct Meter {
    std::int64_t beats_per_bar = 4;
    std::int64_t denominator = 4;  ///< only printed: a beat is always written as a quarter note
};

/// What holds for every measure of the staff.
struct StaffStyle {
    Meter meter;
    std::optional<int> key_fifths;
    Clef clef = Clef::treble;
    bool text_chords = false;  ///< labels as staff text instead of chord symbols
};

struct LeadSheet {
    std::string title;
    bool hide_title = false;
    StaffStyle style;
    std::optional<std::int64_t> max_measures;
    std::vector<ChordSegment> segments;
    std::vector<MelodyEvent> melody;
    std::vector<LyricEvent> lyrics;
};

/// One measure. The `first` one carries the key and time signatures.
std::string measure_xml(std::span<const MeasureItem> items, bool first, bool line_break,
                        const StaffStyle& style, const OddLengthNamer& name_odd_length);

/// The whole score, with line feeds as line ends.
std::string render(const LeadSheet& sheet, const OddLengthNamer& name_odd_length);

}  // namespace vorlane::renderer
