// faltrune: slash chords from the timelines of a mix and of its bass stem.
#include <nanobind/stl/vector.h>

#include "chords/self_check.hpp"
#include "chords/slash_bass.hpp"
#include "python/interpreter.hpp"

using namespace nb::literals;

namespace vorlane::chords {
namespace {

using python::to_str;
using python::to_text;

// The two patterns serve Python callers; the bound functions parse with `read_row` and `read_root`
// instead, so a change to the format has to be made in both places.
void bind_constants(nb::module_& m) {
    const nb::object compile = python::import_from("re", "compile");
    // The chord group is lazy, which leaves trailing spaces to the end of the pattern: "01:07.50
    // Gm7  " gives "01:07.50" and "Gm7".
    m.attr("LINE") = compile(R"(^(?P<stamp>\d{2}:\d{2}(?:\.\d+)?)\s+(?P<chord>.+?)\s*$)");
    // Keeps the accidental as written, so "B♭7" gives "B♭", where `read_root` would name the root
    // "Bb".
    m.attr("ROOT") = compile("^(?P<root>[A-G](?:b|#|♭|♯)?)");

    nb::dict pitch_classes;
    for (const auto& [letter, pitch_class] : natural_pitch_classes) {
        pitch_classes[to_str(letter)] = pitch_class;
    }
    m.attr("PITCH_CLASS") = pitch_classes;

    nb::set no_chord;
    // The set is a copy for Python. `is_no_chord` searches the C++ array, so adding a label to the
    // set changes no result.
    for (const std::string_view label : kNoChordLabels) no_chord.add(to_str(label));
    m.attr("NO_CHORD") = no_chord;
}

void bind_event(nb::module_& m) {
    nb::class_<Event>(m, "Event", "One row of a chord timeline; immutable.")
        .def(
            "__init__",
            [](Event* self, double at, const nb::str& chord) {
                // nanobind passes storage that is allocated but not yet constructed, hence the
                // placement new rather than an assignment.
                new (self) Event{at, to_text(chord)};
            },
            "at"_a, "chord"_a)
        .def_ro("at", &Event::at, "The time in seconds.")
        .def_prop_ro(
            "chord", [](const Event& event) { return to_str(event.chord); }, "The chord label.")
        .def(
            "__eq__", [](const Event& self, const Event& other) { return self == other; },
            nb::is_operator())
        .def("__hash__",
             [](const Event& event) {
                 // Hashes the same two fields that `==` compares, so equal events get equal hashes
                 // and work as set members or dictionary keys.
                 return nb::hash(nb::make_tuple(event.at, to_str(event.chord)));
             })
        .def("__repr__", [](const Event& event) {
            // `!r` puts quotes around the label, as in Event(at=67.5, chord='Gm7').
            return nb::str("Event(at={!r}, chord={!r})").format(event.at, to_str(event.chord));
        });
}

void bind_timeline(nb::module_& m) {
    m.def(
        "_seconds", [](const nb::str& stamp) { return stamp_seconds(to_text(stamp)); }, "stamp"_a,
        "The seconds of a time stamp such as 01:07.50.");
    m.def(
        "_events", [](const nb::str& timeline) { return read_events(to_text(timeline)); },
        "timeline"_a, "The rows of a timeline in time order. Other lines are skipped.");
    m.def(
        "_root",
        [](const nb::str& chord) -> nb::object {
            // The name comes back normalised to "b" or "#", and the rest of the label is ignored:
            // "Gm7" yields "G".
            const auto root = read_root(to_text(chord));
            if (!root) return nb::none();
            return nb::make_tuple(to_str(root->name), root->pitch_class);
        },
        "chord"_a, "The (name, pitch class) of a chord's root, or None if it has none.");
}

void bind_slash_bass(nb::module_& m) {
    m.def(
        "_bass_over",
        [](const std::vector<Event>& events, double start, double end) -> nb::object {
            // The list is used in the order given, without sorting, and each event ends where the
            // next begins. A list from `_events` is already in order.
            const auto bass = bass_over(events, start, end);
            if (!bass) return nb::none();
            return nb::make_tuple(to_str(bass->root.name), bass->root.pitch_class, bass->coverage);
        },
        "events"_a, "start"_a, "end"_a,
        "The (name, pitch class, coverage) of the root that sounds longest from `start` to `end` "
        "seconds, or None.");
    m.def(
        "combine_chord_timelines",
        [](const nb::str& main_timeline, const nb::str& bass_timeline) {
            return to_str(combine_timelines(to_text(main_timeline), to_text(bass_timeline)));
        },
        "main_timeline"_a, "bass_timeline"_a,
        "The timeline of a mix with the inversions that the timeline of its bass stem reveals.\n\n"
        "A chord gets a slash bass, as in Gm7/Bb, when one bass note fills at least half of it and "
        "is neither its root nor a semitone above. Every other line comes back as it was.");
}

/// Goes through the module's own name, so that the check covers what callers get.
void run() {
    const nb::object combine = python::import_from("faltrune", "combine_chord_timelines");
    // Every known pair travels through the Python strings and back, so the conversions are tested
    // along with the algorithm.
    self_check([&](std::string_view main, std::string_view bass) {
        return to_text(combine(to_str(main), to_str(bass)));
    });
    // Reached only when no case failed, since `self_check` throws at the first wrong result.
    python::print_line("faltrune self-check passed");
}

}  // namespace
}  // namespace vorlane::chords

// The module name must stay the one that `run` imports. `bind_event` is needed by the other
// bindings too: `_events` returns `Event` objects and `_bass_over` accepts them, and neither can
// convert an unregistered type.
NB_MODULE(faltrune, m) {
    using namespace vorlane::chords;
    vorlane::python::prepare_module(m, "Adds slash basses to a chord timeline.");
    bind_constants(m);
    bind_event(m);
    bind_timeline(m);
    bind_slash_bass(m);
    m.def("run", &run, "Runs the self-check; a wrong result raises AssertionError.");
}
