// The rhythm decoding as a whole, and the metro document that it publishes.
#include <cstdint>
#include <string>

#include "decoding/bindings.hpp"
#include "decoding/grid_choice.hpp"
#include "decoding/path_finder.hpp"
#include "decoding/rhythm_decoding.hpp"
#include "python/arrays.hpp"

namespace vorlane::decoding {
namespace {

using python::InputArray;

// Makes a new dict for each time, so that changing one entry in Python leaves the others alone. No
// times give an empty list.
nb::list timed_entries(std::span<const double> times) {
    nb::list entries;
    for (const double time : times) {
        nb::dict entry;
        entry["t"] = time;
        entries.append(entry);
    }
    return entries;
}

/// A list of changes whose only entry holds from the start of the song.
nb::list throughout(const char* key, nb::handle value) {
    nb::dict entry;
    entry["t"] = 0;
    entry[key] = value;
    nb::list entries;
    entries.append(entry);
    return entries;
}

// Builds Python objects throughout, so the caller must hold the interpreter lock. A numerator of 3
// and a denominator of 4 give the signature "3/4", which, like the tempo, is written as a single
// change at time 0.
nb::dict metro_document(const Metro& metro) {
    const std::string signature =
        std::to_string(metro.meter.numerator) + "/" + std::to_string(metro.meter.denominator);
    nb::dict document;
    document["beats"] = timed_entries(metro.beats);
    document["downbeats"] = timed_entries(metro.downbeats);
    document["db_time"] = metro.first_downbeat;
    document["Tempo"] = throughout("tempo", nb::float_(metro.bpm));
    document["time_signatures"] = throughout("signature", python::to_str(signature));
    return document;
}

// Reads every input first, then decodes without the lock, and takes it again only for the path
// search and the document.
nb::dict decode_outputs(nb::handle result, nb::handle duration) {
    const auto tempo_classes = best_classes(result, "output_tempo");
    const auto meter_classes = best_classes(result, "output_bpb");
    // Stays alive until the end of the function, because both the evidence and the path finder
    // refer to it.
    const Matrix<float> observations = observations_of(result);
    const auto head = [&](const char* name) { return InputArray<float>(result[name], name); };
    // The three arrays are kept as named locals so that the values handed to `evidence` stay valid
    // during decode_rhythm.
    const auto beats = head("output_beats");
    const auto downbeats = head("output_downbeats");
    const auto other_beats = head("output_beats_no_downbeats");
    const RhythmEvidence evidence{
        .tempo_classes = tempo_classes,
        .meter_classes = meter_classes,
        .activations = {beats.values(), downbeats.values(), other_beats.values()},
        .observations = observations.view(),
    };
    const double seconds = python::to_float(duration);
    // decode_rhythm calls this from code that runs without the lock, so it takes the lock for as
    // long as it makes the array and looks for the path. It may be called once the graph is known,
    // which is why it is passed as a function.
    const PathFinder find_path = [&](const JointGraph& graph) {
        const nb::gil_scoped_acquire locked;
        return find_joint_path(python::to_array(observations), graph);
    };
    // The inner lambda limits the release to decode_rhythm alone. It returns before metro_document
    // starts, so the lock is held again when the dicts are made.
    return metro_document([&] {
        const nb::gil_scoped_release unlocked;
        return decode_rhythm(evidence, seconds, find_path);
    }());
}

nb::object readable_beats(nb::handle variable, nb::handle constant, nb::handle patterns,
                          nb::handle confidence) {
    // Both are asked before either is read, as the order of the calls is part of the interface.
    const nb::object variable_score = confidence(variable);
    const nb::object constant_score = confidence(constant);
    // Converted only after both calls, so a first score that is not a number raises after
    // `confidence` has seen both grids.
    const double tracked_confidence = python::to_float(variable_score);
    const double constant_confidence = python::to_float(constant_score);
    // A grid of one beat has no tempo to compare, and then no beat is read.
    const bool comparable = nb::len(variable) >= 2 && nb::len(constant) >= 2;
    // If either grid has fewer than two beats, both are left empty, so readable_grid never gets
    // one filled grid and one that was skipped.
    const BeatGrid tracked = comparable ? timed_patterns(variable) : BeatGrid();
    const BeatGrid steady = comparable ? timed_patterns(constant) : BeatGrid();

    // Only the dominant entries of `patterns` are read, and compared with Python's ==.
    const auto meter_of = [patterns](std::int64_t index) {
        // The index is checked against the length first, since a Python list would take -1 as its
        // last entry without complaint.
        require_pattern(index, nb::len(patterns));
        return nb::object(patterns[nb::int_(index)]);
    };
    const auto same = [](const nb::object& fast, const nb::object& slow) {
        // The comparison may raise or return something other than a bool, so the result is checked
        // before its truth is taken. A tuple (4, 4) and a list [4, 4] count as different meters.
        return python::truthy(python::checked(PyObject_RichCompare(fast.ptr(), slow.ptr(), Py_EQ)));
    };
    const GridChoice choice =
        readable_grid({tracked, tracked_confidence}, {steady, constant_confidence}, meter_of, same);
    // Returns the very object that was passed in, with a new reference, so its downbeat flags,
    // which timed_patterns does not read, are kept.
    return nb::borrow(choice == GridChoice::constant ? constant : variable);
}

}  // namespace

void bind_rhythm(nb::module_& m) {
    using namespace nb::literals;

    m.def("decode_rhythm", &decode_outputs, "result"_a, "duration"_a,
          "The metro document of a song of `duration` seconds: \"beats\", \"downbeats\",\n"
          "\"db_time\", \"Tempo\" and \"time_signatures\".\n\n"
          "`result` maps the rhythm model's output names to arrays of 1 x frames x classes, at\n"
          "100 frames a second. Raises ValueError when fewer than two beats are found.");

    m.def(
        "readable_beats", &readable_beats, "variable"_a, "constant"_a, "patterns"_a, "confidence"_a,
        "Returns `variable` or `constant`, whichever beat grid makes the better chart.\n\n"
        "The constant grid wins unless `confidence(grid)` rates it clearly lower; but when one\n"
        "grid is the other in a playable double time, and nearly as well rated, the faster wins.");
}

}  // namespace vorlane::decoding
