// Everything that stands inside a measure's voice, as text indented for its place in the score.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "renderer/note_values.hpp"
#include "renderer/spelling.hpp"
#include "renderer/staff_rows.hpp"

namespace vorlane::renderer {

/// A slash, sung note or rest, ready to be written.
struct MeasureItem {
    double duration = 0.0;  ///< beats
    std::optional<std::string> chord;
    Slurs slurs;
    bool is_hit = true;  ///< false for a rest
    std::optional<std::string> lyric;
    std::optional<SpelledNote> sung;  ///< a hit without it is a slash
};

/// "-7/8"; the denominator is always written.
std::string fraction_text(Fraction fraction);

std::string location_xml(const SpannerLocation& location);

/// The end of the slur that arrives at a note, then the start of the one that leaves it.
std::string tie_spanners(const Slurs& slurs);

/// A chord symbol; staff text when it cannot be spelled; empty when the label is no chord.
std::string harmony_xml(std::string_view chord);

std::string staff_text_xml(std::string_view chord);

/// Empty for an empty lyric.
std::string lyrics_xml(std::string_view lyric);

/// A slash or a sung note, after its chord symbol if it has one.
std::string chord_xml(const MeasureItem& item, bool text_chords, SpelledNote slash_note,
                      const OddLengthNamer& name_odd_length);

/// A rest, after its chord symbol if it has one.
std::string rest_xml(const MeasureItem& item, bool text_chords,
                     const OddLengthNamer& name_odd_length);

}  // namespace vorlane::renderer
