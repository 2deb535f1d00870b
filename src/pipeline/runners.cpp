/*
 * Decides once, when the models are loaded, how both networks will run. Either way the result is
 * the same `Runners`, so the calling code need not know which was chosen.
 */
#include "pipeline/runners.hpp"

#include <algorithm>
#include <cstdint>

#include "python/processors.hpp"

namespace vorlane::pipeline {
namespace {

using namespace nb::literals;
using python::import_from;

constexpr std::int64_t max_tensor_elements = 250'000'000;

// The chord runner's device is reported for the pair.
Runners compiled_runners(const python::Path& root) {
    const nb::object pair = import_from("vintrago", "models")(root.object());
    const nb::object chords = pair[0];
    return {.chords = chords, .rhythm = pair[1], .device = chords.attr("device")};
}

/// Leaves cores to the application. The cap stays for the rest of the process.
void cap_torch_threads() {
    const nb::object torch = python::import_module("torch");
    // The cap only ever lowers the number: on 16 processors 12 threads become 6, while 2 threads
    // stay 2.
    const std::int64_t limit = python::logical_processors() >= 8 ? 6 : 4;
    const std::int64_t current = python::to_int(torch.attr("get_num_threads")());
    torch.attr("set_num_threads")(std::min(current, limit));
}

Runners translator_runners(const python::Path& root) {
    // Done first, so that the cap already holds when the models are opened.
    cap_torch_threads();
    const nb::object model_class = import_from("vlcompat", "MLModel");
    const nb::object device = import_from("vlcompat.device", "select_device")();
    python::print_diagnostic("Analysis acceleration: " + python::text_of(device));

    const auto open = [&](const char* folder) {
        return model_class((root / folder).object(), "precision"_a = "fp32",
                           "max_tensor_elements"_a = max_tensor_elements, "device"_a = device);
    };
    // Both models get the one device selected above, which is also the device reported.
    return {.chords = open("VLChordClassifier.mlmodelc"),
            .rhythm = open("DownbeatTrackerCondMPS.mlmodelc"),
            .device = device};
}

}  // namespace

Runners open_runners(const python::Path& root) {
    if (python::truthy(import_from("selvinor", "exists")((root / "compiled.json").object()))) {
        try {
            return compiled_runners(root);
        } catch (const nb::python_error& error) {
            // Subclasses such as ModuleNotFoundError match too. The `try` also covers the call
            // that loads the models, so an import that fails only then leads to the translator as
            // well; any other error goes on to the caller.
            if (!error.matches(PyExc_ImportError)) throw;
        }
        python::print_diagnostic("Compiled runtime unavailable; using the original translator");
    }
    return translator_runners(root);
}

}  // namespace vorlane::pipeline
