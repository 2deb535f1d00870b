/*
 * Decides which engine folder an analysis process uses and prepares the process for it. On macOS
 * the candidates are tried in order and the first complete one wins; elsewhere the installed
 * folder is taken without a search. configure() then sets the search path, the environment and the
 * work folder.
 */
#include "macos/engine_folder.hpp"

#include <vector>

using namespace nb::literals;

namespace vorlane::macos {
namespace {

using python::Path;

/// Where a native engine may lie, best first: installed, staged for release, in a source checkout.
std::vector<Path> candidate_folders(const Path& installed) {
    const Path module_file(python::import_from("tamsorel", "__file__"));
    std::vector<Path> candidates{installed};

    const Path staging = module_file.parent() / ".release-runtime";
    if (!(staging / "app/runtime-security.json").is_file()) {
        candidates.push_back(staging / "engine");
    }
    // With the module at /src/a/b, a checkout's engine is sought in /src/app-new/engine.
    const Path application = module_file.resolved().parent();
    if ((application / "main.cjs").is_file() && (application / "package.json").is_file()) {
        candidates.push_back(application.parent().parent() / "app-new/engine");
    }
    return candidates;
}

// Asks for the first match only. The case must agree even where the file system ignores it.
bool holds_engine_module(const Path& folder) {
    const nb::object matches =
        folder.object().attr("glob")("VLServer.*", "case_sensitive"_a = true);
    return nb::iter(matches) != nb::iterator::sentinel();
}

Path find_native_engine(const Path& installed) {
    for (const Path& folder : candidate_folders(installed)) {
        if ((folder / "bin/VLRhythmAnalysis").is_file() &&
            (folder / "bin/VLHarmonyAnalysis").is_file() && holds_engine_module(folder)) {
            return folder;
        }
    }
    // With no complete engine, the installed folder is returned as it is, and the lack shows
    // later.
    return installed;
}

}  // namespace

Path configure(const Path& root) {
    const bool native = python::platform() == python::Platform::macos;
    const Path installed = root / "engine";
    const Path engine = native ? find_native_engine(installed) : installed;

    // The later entry goes in front, so the chosen engine is searched first and the installed one
    // remains behind it.
    if (engine.object().not_equal(installed.object())) python::prepend_search_path(installed.str());
    python::prepend_search_path(engine.str());

    const nb::object environment = python::environment();
    environment["VORLANE_MODELS_DIR"] = (engine / "models").str();
    environment["VORLANE_RUNTIME"] = native ? "native" : "portable";
    // Drops a value inherited from the parent process; the None keeps an absent one from raising.
    environment.attr("pop")("VORLANE_CHORD_SERVER", nb::none());

    Path(environment.attr("get")("VORLANE_WORK_DIR", root.str())).make_folders();
    return engine;
}

}  // namespace vorlane::macos
