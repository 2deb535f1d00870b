// What one score is made of: the title, the staff's meter, key and clef, and the chords, melody and
// lyrics that the earlier stages placed on the beat grid.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "renderer/chord_grid.hpp"
#include "renderer/lyrics.hpp"
#include "renderer/melody_cleanup.hpp"
#include "renderer/spelling.hpp"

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

}  // namespace vorlane::renderer
