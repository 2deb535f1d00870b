// selvinor: the analysis of a song with the chord and rhythm networks.
#include <new>

#include "pipeline/analysis_run.hpp"
#include "pipeline/chord_pass.hpp"
#include "pipeline/rhythm_pass.hpp"
#include "pipeline/runners.hpp"

namespace vorlane::pipeline {
namespace {

using namespace nb::literals;

/// Its attributes are ordinary Python ones and its steps reach each other by name, so a caller can
/// replace a runner or a single step.
struct TranslatedModels {};

// nanobind passes the raw memory for the struct in `self.p` and the Python object in `self.h`. The
// runners are opened before the struct is placed there, so an error while loading leaves the
// object unconstructed. The struct itself is empty: what the other methods need is stored as
// attributes on the Python object.
void construct(nb::pointer_and_handle<TranslatedModels> self, nb::handle root) {
    const python::Path folder(root);
    const Runners runners = open_runners(folder);
    new (self.p) TranslatedModels;
    self.h.attr("root") = folder.object();
    self.h.attr("chords") = runners.chords;
    self.h.attr("rhythm") = runners.rhythm;
    self.h.attr("device") = runners.device;
}

// Control runs from `predict_audio_window` to `predict_chords` and on to the runner in `chords`,
// with a Python attribute lookup at each step. Calling the C++ code directly instead would bypass
// a step or runner that a caller has replaced.
void bind_predictions(nb::class_<TranslatedModels>& models) {
    models.def(
        "predict_chords",
        [](nb::handle self, nb::handle inputs) {
            return self.attr("chords").attr("predict")(inputs);
        },
        "inputs"_a, "Run the chord network on the tensors of one window; return its outputs.");

    models.def(
        "predict_audio_window",
        [](nb::handle self, nb::handle samples, nb::handle beats, nb::handle downbeats) {
            const nb::object chord_inputs = python::import_from("gessamir", "chord_inputs");
            return self.attr("predict_chords")(chord_inputs(samples, beats, downbeats));
        },
        "samples"_a, "beats"_a, "downbeats"_a,
        R"(Run the chord network on one window of audio and return its outputs by name.

Args:
    samples: At most 60 seconds of mono audio at 22050 Hz, shape (samples,).
    beats: Ascending beat times, in seconds from the start of the window.
    downbeats: Ascending downbeat times, likewise.)");

    models.def(
        "predict_rhythm",
        [](nb::handle self, nb::handle inputs) {
            return self.attr("rhythm").attr("predict")(inputs);
        },
        "inputs"_a, "Run the rhythm network on the tensor of one window; return its outputs.");

    // A free function serves as the method here: `self` arrives as its `models` argument, and
    // through it the function calls `predict_rhythm` once for each window.
    models.def("predict_rhythm_audio", &rhythm_outputs, "samples"_a,
               R"(Run the rhythm network over a whole song.

Args:
    samples: Mono audio at 44100 Hz, shape (samples,).

Returns:
    The network's outputs by name, each of shape (1, frames, ...) at 100 frames a second.)");
}

// `analyze_audio` is the public entry and `_analyze_audio` does the work. `_harmony` covers the
// chord part alone and returns its timeline as a Python string.
void bind_analysis(nb::class_<TranslatedModels>& models) {
    models.def(
        "analyze_audio",
        [](nb::handle self, const nb::args& args, const nb::kwargs& kwargs) {
            // Arguments pass through unchanged, so the defaults and the check of argument names
            // live in one place, the binding of `_analyze_audio`. A replacement for that step may
            // therefore take other arguments without a change here.
            return self.attr("_analyze_audio")(*args, **kwargs);
        },
        R"(Analyse a song and write its beat grid, chords, score and summary.

The folder receives metro.json, chords.model.txt, chords.txt, chart.mscx and, last of all,
analysis.json. Files of an earlier run are replaced.

Args:
    audio: The song's file.
    out: The output folder; it is created if it is missing.
    title: The score's title; "Chart" if it is left out or None.
    bass: Also separate the stems and write slash chords from the bass. False by default.
    notify: Called before each step with a message and a fraction between 0 and 1.)");

    models.def(
        "_harmony",
        [](nb::handle self, nb::handle samples, nb::handle metro, nb::handle config) {
            // `self` goes along as the models, so the chord pass comes back to this object's
            // `predict_audio_window` for its scores.
            return python::to_str(recognise_chords(self, samples, metro, config));
        },
        "samples"_a, "metro"_a, "config"_a,
        R"(Return the chord timeline of a song: its key, then one row for each chord change.

Args:
    samples: Mono audio at 22050 Hz, shape (samples,).
    metro: The beat grid. Chords change on its beats and halfway between them.
    config: The parsed chord-decoder.json.)");

    models.def(
        "_analyze_audio",
        [](nb::handle self, nb::handle audio, nb::handle out, nb::handle title, nb::handle bass,
           nb::handle notify) {
            // The request holds plain handles, which own no reference. The arguments of this call
            // keep the objects alive until run_analysis returns, so the request must not be stored
            // for later use.
            run_analysis(
                self, {.audio = audio, .out = out, .title = title, .bass = bass, .notify = notify});
        },
        "audio"_a, "out"_a, "title"_a.none() = "Chart", "bass"_a.none() = false,
        "notify"_a = nb::none(), "The run behind `analyze_audio`, which describes the arguments.");
}

}  // namespace
}  // namespace vorlane::pipeline

NB_MODULE(selvinor, m) {
    using namespace vorlane::pipeline;
    vorlane::python::prepare_module(m,
                                    "The analysis of a song with the chord and rhythm networks.");
    // Taken once, here, like any module's imported names.
    for (const char* name : {"exists", "read_text"}) {
        // open_runners looks up `exists` in this module rather than in `hollimar`, so the name has
        // to be set before the first `TranslatedModels` is made.
        m.attr(name) = vorlane::python::import_from("hollimar", name);
    }

    // `nb::dynamic_attr` gives instances a dictionary. Without it `construct` could not set
    // `root`, `chords`, `rhythm` and `device`, as the struct has no such fields.
    nb::class_<TranslatedModels> models(m, "TranslatedModels", nb::dynamic_attr(),
                                        R"(The two networks of an analysis, and the analysis itself.

Attributes:
    root: The model folder. Its parent is the application root.
    chords: The runner of the chord network.
    rhythm: The runner of the rhythm network.
    device: Where the networks were to run when they were loaded.)");
    // Bound by hand instead of through `nb::init`, because `construct` needs the Python object as
    // well as the memory for the struct.
    models.def("__init__", &construct, "root"_a,
               R"(Load the networks of the model folder `root`.

They run compiled, in ONNX Runtime, if the folder holds compiled.json and that runtime can be
imported; otherwise through the application's translator package `vlcompat`.)");
    bind_predictions(models);
    bind_analysis(models);
}
