// tamsorel: the engine folder and the tempo figure of every platform, and the macOS analysis.
#include "macos/engine_folder.hpp"
#include "macos/metro_document.hpp"
#include "macos/native_analysis.hpp"

// The engine search imports this module by the name given here to learn where its file lies, so a
// new name must be changed there too.
NB_MODULE(tamsorel, m) {
    using namespace nb::literals;
    using namespace vorlane;
    using python::Path;
    python::prepare_module(m, "Sets up the engine folder and runs the native macOS analysis.");

    // Must run before `analyze`, which imports the engine module from the search path set up here.
    // Python passes and receives plain path objects; the wrapper converts both ways.
    m.def(
        "configure", [](nb::handle root) { return macos::configure(Path(root)).object(); },
        "root"_a,
        "Prepares this process for an analysis and returns the engine folder.\n\n"
        "That is `root`/engine or, on macOS, the first known place that holds a complete native "
        "engine. It goes to the front of the module search path, the VORLANE_ variables are set, "
        "and the work folder (VORLANE_WORK_DIR, else `root`) is created.");
    // The pipeline's summary looks this function up by name, so that both kinds of analysis report
    // tempo by the same rule.
    m.def("detected_tempo", &macos::detected_tempo, "metro"_a,
          "The tempo of a metro document in beats per minute: 60 over the median gap between its "
          "beats or, without two usable beats, the tempo that it states, else 120.");
    // `bass` is judged by its truth value, so None means no separation. `notify` is not marked
    // none() and must be callable. The callback borrows it by reference, which holds because it is
    // used only while this call runs. An exception raised in it ends the analysis.
    m.def(
        "analyze",
        [](nb::handle audio, nb::handle out, nb::handle title, nb::handle bass, nb::handle notify) {
            macos::analyze(Path(audio), Path(out), title, python::truthy(bass),
                           [&](const char* message, double done) { notify(message, done); });
        },
        "audio"_a, "out"_a, "title"_a.none(), "bass"_a.none(), "notify"_a,
        "Analyses the song `audio` with the native macOS programs; call `configure` first.\n\n"
        "The folder `out` receives metro.json, the chord timelines, chart.mscx and analysis.json. "
        "A `title` of None is \"Chart\". With `bass`, the separated bass adds inversions. "
        "`notify(message, fraction)` is called as each step starts.");
}
