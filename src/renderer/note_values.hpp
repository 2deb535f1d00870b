// The names of note lengths.
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace vorlane::renderer {

/// A length as the score spells it: {"eighth", 1} is a dotted eighth.
struct NoteValue {
    std::string type;
    int dots = 0;
};

struct ReadableValue {
    double beats;
    std::string_view type;
    int dots;
};

/// The lengths that one note can show, longest first.
inline constexpr std::array<ReadableValue, 8> readable_values{{
    {4.0, "whole", 0},
    {3.0, "half", 1},
    {2.0, "half", 0},
    {1.5, "quarter", 1},
    {1.0, "quarter", 0},
    {0.75, "eighth", 1},
    {0.5, "eighth", 0},
    {0.25, "16th", 0},
}};

/// Names a length (beats) that is no readable value, or gives up.
using OddLengthNamer = std::function<std::optional<NoteValue>(double)>;

/// The longest readable value that fits into `room` beats; `room` itself when none does.
double longest_piece(double room);

/// The readable value that `beats` rounds to; a quarter note when there is none.
NoteValue duration_xml(double beats);

/// As `duration_xml`, but asks `name_odd_length` first about lengths that are not readable values.
NoteValue notation_duration(double beats, const OddLengthNamer& name_odd_length);

}  // namespace vorlane::renderer
