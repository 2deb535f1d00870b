/*
 * Reads the tempo and the opening meter out of a metro document in either of its two layouts. Both
 * public functions start from initial_values(), then fall back from the most direct source to a
 * fixed default. A missing entry moves on to the next source, whereas one of the wrong type raises
 * an error.
 */
#include "macos/metro_document.hpp"

#include <string>
#include <vector>

#include "macos/tempo.hpp"
#include "support/errors.hpp"

namespace vorlane::macos {
namespace {

using python::contains;

constexpr double kDefaultTempo = 120.0;  // beats per minute

bool is_mapping(nb::handle value) {
    return python::is_instance(value, python::import_from("collections.abc", "Mapping"));
}

// Like the renderer's reader (renderer/input_files.cpp), the whole grid comes from "initial" when
// the native program wrote one; the chart document (workers/chart_document.cpp) differs.
nb::object initial_values(nb::handle metro) {
    if (!is_mapping(metro)) throw TypeError("The metro document is not an object.");
    nb::object initial = metro.attr("get")("initial", metro);
    if (!is_mapping(initial)) throw TypeError("The metro document's \"initial\" is not an object.");
    return initial;
}

// A string is refused too, although it could be iterated. An absent key raises from the lookup
// itself.
nb::object list_member(nb::handle mapping, const char* key) {
    nb::object member = mapping[key];
    if (!nb::isinstance<nb::list>(member) && !nb::isinstance<nb::tuple>(member)) {
        throw TypeError("The metro document's \"" + std::string(key) + "\" is not a list.");
    }
    return member;
}

// An empty list is an error and not a reason for the default, which is kept for documents without
// the key.
nb::object first_entry(nb::handle metro, const char* key) {
    const nb::object entries = list_member(metro, key);
    if (nb::len(entries) == 0) {
        throw IndexError("The metro document's \"" + std::string(key) + "\" is empty.");
    }
    return entries[0];
}

// Without "beats" the result is empty, and detected_tempo() turns to the stated tempo.
std::vector<double> beat_times(nb::handle initial) {
    std::vector<double> times;
    if (!contains(initial, "beats")) return times;
    for (nb::handle beat : list_member(initial, "beats")) {
        times.push_back(python::to_float(beat["t"]));
    }
    return times;
}

nb::object stated_meter(nb::handle metro) {
    const nb::object initial = initial_values(metro);
    if (contains(initial, "timesig")) return initial["timesig"];
    if (!contains(metro, "time_signatures")) return nb::str("4/4");
    return first_entry(metro, "time_signatures")["signature"];
}

}  // namespace

// Beats at 0, 0.5 and 1.0 seconds give 60 / 0.5 = 120, whatever tempo the document states.
double detected_tempo(nb::handle metro) {
    const nb::object initial = initial_values(metro);
    if (const auto tempo = median_tempo(beat_times(initial))) return *tempo;
    for (const char* key : {"tempo", "bpm"}) {
        if (contains(initial, key)) return python::to_float(initial[key]);
    }
    // This list is sought at the top level, not under "initial", and its key has a capital.
    if (!contains(metro, "Tempo")) return kDefaultTempo;
    return python::to_float(first_entry(metro, "Tempo")["tempo"]);
}

// A meter that is not a mapping is returned unchanged. In a mapping a missing part counts as 4, so
// a numerator of 3 alone gives "3/4".
nb::object opening_meter(nb::handle metro) {
    nb::object meter = stated_meter(metro);
    if (!is_mapping(meter)) return meter;
    const auto part = [&](const char* key) { return python::text_of(meter.attr("get")(key, 4)); };
    return python::to_str(part("numerator") + "/" + part("denominator"));
}

}  // namespace vorlane::macos
