// A score's staff as the measures of a chart.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "score/element_tree.hpp"

namespace vorlane::score {

struct ChartChord {
    double beat;  ///< quarter notes from the start of the measure
    std::string symbol;
};

enum class AnnotationKind { small_text, rehearsal_mark, expression };

struct Annotation {
    AnnotationKind kind;
    double beat;  ///< quarter notes from the start of the measure
    std::string text;
};

struct TimeSignature {
    std::int64_t numerator = 4;
    std::int64_t denominator = 4;
};

struct Measure {
    std::int64_t number = 0;
    TimeSignature time_signature;
    std::vector<ChartChord> chords;
    std::vector<Annotation> annotations;
    bool break_after = false;
};

/// Decides whether a free text on the staff is a chord symbol.
using ChordTest = std::function<bool(std::string_view)>;

/// The measures of the first staff that has any. Positions are the score's own, never re-quantised.
std::vector<Measure> read_measures(const Element& document, const ChordTest& is_chord);

}  // namespace vorlane::score
