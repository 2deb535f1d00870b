/*
 * Reaches ONNX Runtime through its Python package. SessionSettings gathers options and providers
 * once, and its open method builds a session from them as often as asked. For a prediction,
 * session_feed prepares the arrays the graph declares, and run_session pairs the results with
 * their names. Errors are not caught here; they pass to the caller, which decides about a
 * fallback.
 */
#include "sessions/onnx_runtime.hpp"

#include <algorithm>
#include <cstdint>

#include "python/processors.hpp"

namespace vorlane::sessions {
namespace {

using namespace nb::literals;

constexpr const char* directml_provider = "DmlExecutionProvider";
constexpr const char* cpu_provider = "CPUExecutionProvider";
constexpr std::int64_t max_threads = 6;
constexpr int log_errors_only = 3;

nb::object runtime(const char* name) {
    return python::import_module("onnxruntime").attr(name);
}

}  // namespace

bool directml_offered() {
    return python::contains(runtime("get_available_providers")(), directml_provider);
}

SessionSettings::SessionSettings(nb::handle adapter) : options_(runtime("SessionOptions")()) {
    // Four logical processors give 4 threads, sixteen give 6.
    options_.attr("intra_op_num_threads") = std::min(python::logical_processors(), max_threads);
    options_.attr("inter_op_num_threads") = 1;
    // DirectML requires sequential execution. Nodes then run one after another, so one inter-op
    // thread is enough.
    options_.attr("execution_mode") = runtime("ExecutionMode").attr("ORT_SEQUENTIAL");
    options_.attr("graph_optimization_level") =
        runtime("GraphOptimizationLevel").attr("ORT_ENABLE_ALL");
    options_.attr("log_severity_level") = log_errors_only;
    // DirectML does not support memory patterns.
    options_.attr("enable_mem_pattern") = adapter.is_none();
    // "0" keeps the exact Gelu; the approximation is faster but changes the results slightly.
    options_.attr("add_session_config_entry")("optimization.enable_gelu_approximation", "0");
    // Threads that spin between windows would take cores from the decoders and the user's audio.
    options_.attr("add_session_config_entry")("session.intra_op.allow_spinning", "0");

    if (!adapter.is_none()) {
        nb::dict directml_options;
        // Provider options are passed as text, so adapter 1 becomes "1".
        directml_options["device_id"] = nb::str(adapter);
        providers_.append(nb::make_tuple(directml_provider, directml_options));
    }
    // The list is in order of preference: DirectML, if present, takes the nodes it supports and
    // the CPU the rest.
    providers_.append(cpu_provider);
}

nb::object SessionSettings::open(const python::Path& file) const {
    return runtime("InferenceSession")(file.str(), "sess_options"_a = options_,
                                       "providers"_a = providers_);
}

// Asks the session which providers it really registered, whereas directml_offered asks only what
// the installed build contains.
bool uses_directml(nb::handle session) {
    return python::contains(session.attr("get_providers")(), directml_provider);
}

nb::dict session_feed(nb::handle session, nb::handle inputs) {
    const nb::object as_array = python::import_from("numpy", "asarray");
    nb::dict feed;
    // The graph decides what is fed: an entry of `inputs` that it does not declare is left out.
    for (const nb::handle declared : session.attr("get_inputs")()) {
        const nb::object name = declared.attr("name");
        feed[name] = as_array(inputs[name]);
    }
    return feed;
}

nb::dict run_session(nb::handle session, const nb::list& names, const nb::dict& feed) {
    const nb::list arrays(session.attr("run")(names, feed));
    nb::dict outputs;
    // run returns its arrays in the order of `names`, which is why position is enough to pair
    // them. The smaller size keeps both indices in range.
    for (std::size_t i = 0; i < std::min(names.size(), arrays.size()); ++i) {
        const nb::object name = names[i];
        outputs[name] = arrays[i];
    }
    return outputs;
}

}  // namespace vorlane::sessions
