// From an entry of the chord vocabulary to the label that the timelines carry.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "support/note_names.hpp"

namespace vorlane::decoding {

/// The label of chord class 0.
inline constexpr std::string_view no_chord_label = note_names::no_chord;

/// A chord before its notes are spelled for a key.
struct ChordEntry {
    std::string root;  ///< note token
    std::string quality;
    std::string bass;  ///< note token; the root's own in root position
    std::string extension;
};

/// Reads "root:quality:bass:extension"; any field may be empty.
ChordEntry parse_chord_entry(std::string_view text);

/// A label such as "C", "Bbm7(b5)" or "D/F#". `spell` gives a note token's name in the song's key.
std::string chord_label(const ChordEntry& chord,
                        const std::function<std::string(std::string_view token)>& spell);

}  // namespace vorlane::decoding
