/*
 * Asks music21 to name a length and keeps what it learns in two places: the imported module, or
 * False, in an attribute shared by the process, and the answers in each Music21 object. A call
 * looks in its own map first, so a known length never touches Python.
 */
#include "renderer/music21.hpp"

#include "python/interpreter.hpp"
#include "renderer/beats.hpp"

namespace vorlane::renderer {

using namespace python;
using namespace nb::literals;

namespace {

/// `music21.duration`, or False.
nb::object duration_module() {
    const nb::object renderer = import_module("quendral");
    if (renderer.attr("m21_duration").is_none()) {
        try {
            renderer.attr("m21_duration") = import_module("music21.duration");
        } catch (const nb::python_error& error) {
            // Any other error passes through and leaves the attribute at None, so the next call
            // tries the import again.
            if (!error.matches(PyExc_ImportError)) throw;
            renderer.attr("m21_duration") = false;
        }
    }
    return renderer.attr("m21_duration");
}

std::optional<NoteValue> ask_library(double beats) {
    const nb::object library = duration_module();
    if (!truthy(library)) return std::nullopt;

    const nb::object duration = library.attr("Duration")("quarterLength"_a = beats);
    const nb::object component = nb::object(duration.attr("components"))[nb::int_(0)];
    NoteValue value{to_text(nb::object(component.attr("type"))),
                    nb::cast<int>(component.attr("dots"))};
    // This is the library's way of giving up, not a note value that a score could hold.
    if (value.type == "inexpressible") return std::nullopt;
    return value;
}

}  // namespace

std::optional<NoteValue> Music21::operator()(double beats) {
    const auto known = named_.find(require_finite(beats, "a length"));
    if (known != named_.end()) return known->second;
    // The right side is evaluated first, so an exception leaves no entry behind. An empty answer
    // is stored like a name and not asked for again.
    return named_[beats] = ask_library(beats);
}

}  // namespace vorlane::renderer
