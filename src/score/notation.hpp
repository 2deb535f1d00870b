// Single elements of a score as chart values: chord symbols and note lengths.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "score/element_tree.hpp"
#include "support/note_names.hpp"

namespace vorlane::score {

using note_names::first_tpc;
using note_names::line_of_fifths;

/// Spells the typographic signs of a chord symbol in plain letters.
std::string normalized(std::string_view symbol);

/// The chord symbol of a `Harmony` element; it may be empty.
std::string harmony_symbol(const Element& harmony);

/// The written length of a `Chord` or `Rest` element in quarter notes.
double note_length(const Element& note, std::int64_t numerator);

}  // namespace vorlane::score
