/*
 * Turns single score elements into chart values. harmony_symbol joins root, chord text and bass
 * into one string and sends it through normalized; note_length takes an explicit fraction if there
 * is one and otherwise works from the named value and its dots. Both read only the element passed
 * in and keep no state, so calls may come in any order.
 */
#include "score/notation.hpp"

#include <cmath>
#include <iterator>
#include <optional>

#include "score/integer_text.hpp"
#include "support/errors.hpp"
#include "support/text.hpp"

namespace vorlane::score {
namespace {

/// Double flats, double sharps and anything else outside the table read as C.
std::string note_name(const Element& tpc) {
    const auto number = integer_if_in_range(tpc.text());
    if (!number || *number < first_tpc || *number >= first_tpc + std::ssize(line_of_fifths))
        return "C";
    // The table starts at first_tpc, so number 14 becomes index 8, which is C; 6 gives Fb and 26
    // gives B#.
    return std::string(line_of_fifths[static_cast<std::size_t>(*number - first_tpc)]);
}

/// A length that is given as a fraction z/n of a whole note.
std::optional<double> fraction_length(const Element& note) {
    const auto fraction = note.descendant("duration");
    if (!fraction || fraction->attribute("z").empty() || fraction->attribute("n").empty()) {
        return std::nullopt;
    }
    const std::int64_t divisor = integer_value(fraction->attribute("n"));
    // A divisor of zero or less counts as no fraction, and note_length goes on to the named value.
    if (divisor <= 0) return std::nullopt;
    const std::int64_t dividend = integer_value(fraction->attribute("z"));
    // The factor 4 turns whole notes into quarter notes: 3/8 gives 1.5.
    return static_cast<double>(dividend) / static_cast<double>(divisor) * 4.0;
}

double undotted_length(std::string_view note_value, std::int64_t numerator) {
    if (note_value == "whole") return 4.0;
    if (note_value == "half") return 2.0;
    if (note_value == "eighth") return 0.5;
    if (note_value == "16th") return 0.25;
    if (note_value == "32nd") return 0.125;
    if (note_value == "measure") return static_cast<double>(numerator);
    return 1.0;
}

}  // namespace

std::string normalized(std::string_view symbol) {
    std::string plain = replace_all(symbol, "♭", "b");
    plain = replace_all(plain, "♯", "#");
    plain = replace_all(plain, "Δ", "maj");
    return replace_all(plain, "°", "dim");
}

std::string harmony_symbol(const Element& harmony) {
    std::string symbol(harmony.descendant_text("name"));
    if (symbol.empty()) symbol = harmony.descendant_text("text");
    // The test is for capitals only: "Am7" keeps its own root, while "m7" or an empty text gets
    // the root element's name in front.
    const bool names_its_root = !symbol.empty() && symbol.front() >= 'A' && symbol.front() <= 'G';

    if (const auto bass = harmony.descendant("base")) symbol.append("/").append(note_name(*bass));
    if (const auto root = harmony.descendant("root"); root && !names_its_root) {
        symbol = note_name(*root) + symbol;
    }
    return normalized(symbol);
}

double note_length(const Element& note, std::int64_t numerator) {
    // A fraction is final: neither the named value nor the dots are applied to it.
    if (const auto length = fraction_length(note)) return *length;

    const double undotted = undotted_length(note.descendant_text("durationType"), numerator);
    const std::string_view dots_text = note.descendant_text("dots");
    const auto dots = static_cast<double>(dots_text.empty() ? 0 : integer_value(dots_text));
    // Each dot adds half of what the one before added: one dot gives the factor 1.5, two give
    // 1.75, so a dotted half lasts 3.0.
    const double length = undotted * (2.0 - std::pow(0.5, dots));
    // Many dots only bring the factor closer to 2; a strongly negative count makes the power
    // infinite and ends here.
    if (!std::isfinite(length)) {
        throw OverflowError("A note in the score cannot have " + std::string(dots_text) + " dots");
    }
    return length;
}

}  // namespace vorlane::score
