// The names that music gives to notes, and to the absence of a chord: one spelling for every module
// that reads or writes chord labels and scores.
#pragma once

#include <array>
#include <string_view>
#include <utility>

namespace vorlane::note_names {

/// The timeline's label for silence, or for a stretch without harmony.
inline constexpr std::string_view no_chord = "No Chord";

/// Pitch class of each natural note, in semitones above C.
inline constexpr std::array<std::pair<std::string_view, int>, 7> natural_pitch_classes{
    {{"C", 0}, {"D", 2}, {"E", 4}, {"F", 5}, {"G", 7}, {"A", 9}, {"B", 11}}};

/// Note names along the line of fifths, from F flat to B sharp. Scores number them as tonal pitch
/// classes from `first_tpc`.
inline constexpr std::array<std::string_view, 21> line_of_fifths{
    "Fb", "Cb", "Gb", "Db", "Ab", "Eb", "Bb", "F",  "C",  "G", "D",
    "A",  "E",  "B",  "F#", "C#", "G#", "D#", "A#", "E#", "B#"};
inline constexpr int first_tpc = 6;

}  // namespace vorlane::note_names
