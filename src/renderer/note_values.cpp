/*
 * Looks lengths up in readable_values, by exact match or by the longest that fits. The second
 * depends on the table's order, longest first.
 */
#include "renderer/note_values.hpp"

#include "renderer/beats.hpp"

namespace vorlane::renderer {
namespace {

std::optional<NoteValue> exact_value(double beats) {
    for (const ReadableValue& value : readable_values) {
        if (value.beats == beats) return NoteValue{std::string(value.type), value.dots};
    }
    return std::nullopt;
}

}  // namespace

double longest_piece(double room) {
    for (const ReadableValue& value : readable_values) {
        if (room >= value.beats - beat_tolerance) return value.beats;
    }
    return room;
}

NoteValue duration_xml(double beats) {
    return exact_value(hundredths(beats)).value_or(NoteValue{"quarter", 0});
}

NoteValue notation_duration(double beats, const OddLengthNamer& name_odd_length) {
    // Compared unrounded, so 1.001 goes to the namer first and becomes a quarter only if that
    // gives up.
    if (auto value = exact_value(beats)) return *value;
    if (auto value = name_odd_length(beats)) return *value;
    return duration_xml(beats);
}

}  // namespace vorlane::renderer
