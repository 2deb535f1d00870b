/*
 * Splits a vocabulary entry into its four fields and joins them into a label, leaving the spelling
 * of the notes to the caller's function.
 */
#include "decoding/chord_name.hpp"

#include "support/errors.hpp"
#include "support/text.hpp"

namespace vorlane::decoding {

ChordEntry parse_chord_entry(std::string_view text) {
    const auto fields = split(text, ':');
    if (fields.size() != 4) {
        throw ValueError("Expected root:quality:bass:extension in the chord vocabulary, not \"" +
                         std::string(text) + "\".");
    }
    return {.root = std::string(fields[0]),
            .quality = std::string(fields[1]),
            .bass = std::string(fields[2]),
            .extension = std::string(fields[3])};
}

std::string chord_label(const ChordEntry& chord,
                        const std::function<std::string(std::string_view token)>& spell) {
    std::string label = spell(chord.root) + chord.quality;
    if (!chord.extension.empty()) {
        label += '(' + chord.extension + ')';
    }
    // Compares tokens, not spelled names. With names equal to tokens, "D::F#:" gives "D/F#" and
    // "D::D:" gives "D".
    if (chord.bass != chord.root) {
        label += '/' + spell(chord.bass);
    }
    return label;
}

}  // namespace vorlane::decoding
