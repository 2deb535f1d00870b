// brathmor's chord decoding: the chord path through the model's rows, and the names of its classes.
#include <cstdint>
#include <utility>
#include <vector>

#include "decoding/bindings.hpp"
#include "decoding/chord_name.hpp"
#include "decoding/chord_path.hpp"
#include "python/arrays.hpp"
#include "python/interpreter.hpp"

namespace vorlane::decoding {
namespace {

using namespace nb::literals;

// Opens the arrays under the interpreter lock, searches without it and hands the path back as an
// array. With zero rows `path` stays empty, so an incomplete description does no harm there.
nb::object path_of_rows(nb::handle rows, nb::handle config) {
    const python::InputArray<float> scores(rows, "rows");
    std::vector<std::int32_t> path;
    if (scores.shape(0) > 0) {
        const nb::object table = config["chordTransitions"];
        const python::InputArray<float> transitions(table, "chordTransitions");
        const auto weight =
            static_cast<float>(python::to_float(nb::object(config["transitionWeight"])));
        // Everything that needs Python is fetched before this line. `scores`, `table` and
        // `transitions` outlive the guard, so the matrices stay valid during the search, and the
        // lock is back before to_array runs, also when chord_path throws.
        const nb::gil_scoped_release released;
        path = chord_path(scores.matrix(), transitions.matrix(), weight);
    }
    return python::to_array(std::move(path));
}

nb::str name_of_class(nb::handle class_id, nb::handle config, nb::handle key) {
    // Compared with Python's ==, so 0.0 counts as well. The test comes before the lookups, so
    // class 0 needs no entry in any table.
    if (class_id.equal(nb::int_(0))) {
        return python::to_str(no_chord_label);
    }
    // The table is keyed by text: class 5 is looked up as "5", while 5.0 would ask for "5.0".
    const nb::object entry = config["chordLookupTable"][nb::str(class_id)];
    const ChordEntry chord = parse_chord_entry(python::to_text(entry));

    const nb::object scales = config["scaleLookupTable"];
    // Only this lookup has a fallback. "Flat" must itself be a key of "scaleLookupTable", because
    // the next line asks for it without a default.
    const nb::object scale_name = config["keyToScaleLookupTable"].attr("get")(key, "Flat");
    const nb::object scale = scales[scale_name];
    // chord_label asks for the bass only when it differs from the root, so a note that the scale
    // lacks raises only when the label needs it.
    return python::to_str(chord_label(chord, [&scale](std::string_view token) {
        return python::to_text(nb::object(scale[python::to_str(token)]));
    }));
}

}  // namespace

void bind_chords(nb::module_& m) {
    m.def("chord_path", &path_of_rows, "rows"_a.none(), "config"_a.none(),
          R"(Find the best sequence of chord classes for a song.

Args:
    rows: Class scores, [positions, classes], one row for each beat or half beat.
    config: The chord decoder description. Its "chordTransitions", [earlier class, next class],
        times its "transitionWeight" score each step. Not read when there are no rows.

Returns:
    An int32 array, [positions]. Of equally good classes the lowest is chosen.

Raises:
    ValueError: The shapes do not fit each other, or a score is NaN.)");

    m.def("chord_name", &name_of_class, "class_id"_a.none(), "config"_a.none(),
          "key"_a.none() = "C",
          R"doc(Name a chord class, such as "Bbm7(b5)" or "D/F#". Class 0 is "No Chord".

Args:
    class_id: A class from chord_path.
    config: The chord decoder description, with its "chordLookupTable",
        "keyToScaleLookupTable" and "scaleLookupTable".
    key: The song's key, which decides how notes are spelled. A key that the description
        does not list is spelled with flats.

Raises:
    KeyError: The description lacks the class, the scale or one of the notes.
    ValueError: The class's entry is not root:quality:bass:extension.)doc");
}

}  // namespace vorlane::decoding
