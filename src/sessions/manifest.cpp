/*
 * Reads the manifest and builds the chord and rhythm models from it. load_models settles one
 * adapter for both, and each model verifies its own file while it is constructed. No session opens
 * here, so a file that does not match ends the load before the runtime has built anything.
 */
#include "sessions/manifest.hpp"

#include <string>

#include "python/json.hpp"
#include "sessions/onnx_runtime.hpp"
#include "support/errors.hpp"

namespace vorlane::sessions {
namespace {

nb::object read_manifest(const python::Path& root) {
    const nb::object read_text = python::import_from("vintrago", "read_text");
    nb::object manifest = python::parse_json(read_text((root / "compiled.json").object()));
    // `get` gives None for a missing key, so a manifest without these entries is refused like one
    // with other values.
    if (manifest.attr("get")("version").not_equal(nb::int_(1)) ||
        manifest.attr("get")("source").not_equal(nb::str("original-mil"))) {
        throw ValueError("Unsupported compiled model manifest");
    }
    return manifest;
}

}  // namespace

ModelSet load_models(nb::handle root) {
    // First of all: its ImportError sends the caller to the translator, whatever the files hold.
    const nb::object preferred_adapter = python::import_from("tarsivel", "preferred_adapter");
    const nb::object manifest = read_manifest(python::Path(root));
    // The adapter is asked for only if the runtime offers DirectML; None puts both models on the
    // CPU.
    const nb::object adapter = directml_offered() ? preferred_adapter() : nb::none();

    const nb::object contracts = manifest["models"];
    ModelSet models{.chords = CompiledModel(root, contracts["chords"], adapter),
                    .rhythm = CompiledModel(root, contracts["rhythm"], adapter)};
    // Printed once both files have passed. It reports the choice made here; a model can still move
    // to the CPU later.
    python::print_diagnostic(std::string("Analysis acceleration: compiled ") +
                             (adapter.is_none() ? "CPU" : "DirectML + CPU"));
    return models;
}

}  // namespace vorlane::sessions
