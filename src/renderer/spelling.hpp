// Note names, key signatures and chord labels. A tonal pitch class (tpc) is a note name's place on
// the line of fifths: C is 14, a sharp adds 7, a flat subtracts 7.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "support/note_names.hpp"

namespace vorlane::renderer {

/// The roots and basses that a chord symbol can show, with their tpc.
inline constexpr std::array<std::pair<std::string_view, int>, 17> root_tpcs{{
    {"C", 14},
    {"C#", 21},
    {"Db", 9},
    {"D", 16},
    {"D#", 23},
    {"Eb", 11},
    {"E", 18},
    {"F", 13},
    {"F#", 20},
    {"Gb", 8},
    {"G", 15},
    {"G#", 22},
    {"Ab", 10},
    {"A", 17},
    {"A#", 24},
    {"Bb", 12},
    {"B", 19},
}};

using note_names::line_of_fifths;

/// The tpc of each pitch class.
inline constexpr std::array<int, 12> sharp_tpcs{14, 21, 16, 23, 18, 13, 20, 15, 22, 17, 24, 19};
inline constexpr std::array<int, 12> flat_tpcs{14, 9, 16, 11, 18, 13, 8, 15, 10, 17, 12, 19};

using note_names::natural_pitch_classes;

/// The scale degree at each number of semitones above the tonic.
inline constexpr std::array<std::string_view, 12> nashville_degrees{
    "1", "b2", "2", "b3", "3", "4", "#4", "5", "b6", "6", "b7", "7"};

/// The grammar of `split_chord`, as a Python regular expression.
inline constexpr std::string_view chord_pattern = "^([A-G](?:b|#)?)(.*?)(?:/([A-G](?:b|#)?))?$";

enum class Clef { treble, bass };

struct SpelledNote {
    std::int64_t pitch;  ///< MIDI
    int tpc;
};

/// Views into a chord label.
struct ChordParts {
    std::string_view root;
    std::string_view suffix;
    std::string_view bass;  ///< empty unless the label is a slash chord
};

/// Splits "Bbm7/Ab" into "Bb", "m7" and "Ab"; nothing when the label starts with no note name.
std::optional<ChordParts> split_chord(std::string_view label);

/// Nothing for Cb, Fb, E# and B#.
std::optional<int> root_tpc(std::string_view name);

/// Sharps (positive) or flats (negative) of a key such as "F" or "C#m", from -7 to 7.
std::optional<int> key_fifths(std::string_view key);

/// Spells a sung note with flats in a flat key and with sharps otherwise.
int melody_tpc(std::int64_t midi, std::optional<int> key_fifths);

/// The middle line of the staff as the key signature alters it: a slash never needs an accidental.
SpelledNote slash_spelling(std::optional<int> key_fifths, Clef clef);

/// Semitones above C of a note name, from 0 to 11.
std::optional<int> pitch_class(std::string_view note);

/// The label with its root and bass as degrees of `key`; unchanged when either cannot be read.
std::string nashville_name(std::string_view chord, std::string_view key);

}  // namespace vorlane::renderer
