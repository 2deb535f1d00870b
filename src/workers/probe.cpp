/*
 * Tests which model files and Python packages are present and emits the findings as one event.
 * report_diagnostics fills two checklists, assets and dependencies, and the platform decides which
 * assets are tested. Off macOS, a compiled.json adds entries to both lists. Readiness is worked
 * out from the finished lists, so each add must come before the emit.
 */
#include "workers/probe.hpp"

#include <string>

#include "workers/events.hpp"

namespace vorlane::workers {
namespace {

using namespace python;

constexpr const char* kNativeAssets[] = {
    "bin/VLRhythmAnalysis",
    "bin/VLHarmonyAnalysis",
    "models/VLModelRuntimeResources.bundle/Contents/Resources/VLChordClassifier.mlmodelc",
    "frameworks/VLModelRuntime.framework/Versions/A/Resources/DownbeatTrackerCondMPS.mlmodelc",
};
constexpr const char* kTranslatorModels[] = {"VLChordClassifier.mlmodelc",
                                             "DownbeatTrackerCondMPS.mlmodelc"};
constexpr const char* kCompiledModels[] = {"chords.onnx", "rhythm.onnx"};
constexpr const char* kPackages[] = {"numpy",   "torch",  "scipy",     "soundfile",
                                     "music21", "demucs", "torchaudio"};

/// Names in the order of testing, each with whether it was found.
struct Checklist {
    nb::dict found;
    // One absent name makes this false for good; a later add cannot set it back.
    bool complete = true;

    void add(const char* name, bool present) {
        found[name] = present;
        complete = complete && present;
    }
};

bool is_installed(const char* package) {
    // For a top-level name find_spec searches without importing and gives None when nothing is
    // found. A dotted name would import its parent package, so the package lists should hold
    // top-level names.
    return !import_from("importlib.util", "find_spec")(package).is_none();
}

nb::object python_version() {
    // The first word of sys.version is the bare number, as "3.11.4" in "3.11.4 (main, ...)".
    return import_module("sys").attr("version").attr("split")()[0];
}

}  // namespace

void report_diagnostics(const Path& root, const Path& engine_folder) {
    const bool native = platform() == Platform::macos;
    const bool supported = platform() != Platform::other;
    const nb::object asset_exists = import_from("hollimar", "exists");
    const auto has_model_file = [&](const std::string& name) {
        return truthy(asset_exists((root / "translated-models" / name).object()));
    };

    Checklist assets;
    if (native) {
        for (const char* name : kNativeAssets) assets.add(name, (engine_folder / name).exists());
    } else {
        for (const char* name : kTranslatorModels) {
            // The test is for model.mil inside the model's folder, but the event lists it under
            // the folder's name alone.
            assets.add(name, has_model_file(std::string(name) + "/model.mil"));
        }
        assets.add("chord-decoder.json", has_model_file("chord-decoder.json"));
    }

    Checklist dependencies;
    for (const char* name : kPackages) dependencies.add(name, is_installed(name));

    const char* execution = native ? "native" : "translated";
    // The compiled models come on top of the translated ones: with compiled.json present, a lack
    // of chords.onnx makes "ready" false even if the entries above were all found.
    if (!native && has_model_file("compiled.json")) {
        execution = "compiled";
        dependencies.add("onnxruntime", is_installed("onnxruntime"));
        for (const char* name : kCompiledModels) assets.add(name, has_model_file(name));
    }

    nb::object limitation = nb::none();
    // An unsupported platform still gets its full checklists, but "ready" is false whatever they
    // hold, and this text says why.
    if (!supported) limitation = to_str("Linux audio analysis is not implemented.");
    emit("diagnostics",
         {{"python", python_version()},
          {"backend", to_str(native ? "macos-native" : "windows-original-mil")},
          {"execution", to_str(execution)},
          {"ready", nb::bool_(supported && assets.complete && dependencies.complete)},
          {"assets", assets.found},
          {"dependencies", dependencies.found},
          {"limitation", limitation}});
}

}  // namespace vorlane::workers
