#include "sessions/compiled_model.hpp"

#include <optional>
#include <string>

#include "sessions/contract.hpp"
#include "sessions/onnx_runtime.hpp"
#include "support/errors.hpp"

namespace vorlane::sessions {
namespace {

/// Does `work` and returns the class name of the error that ended it, if any. Ctrl-C and exit
/// requests pass. The error itself is dropped here: its traceback holds the failed session, whose
/// memory should be free before another opens.
template <typename Work>
std::optional<std::string> failure_of(const Work& work) {
    try {
        work();
        return std::nullopt;
    } catch (const nb::python_error& error) {
        if (!error.matches(PyExc_Exception)) throw;
        return python::error_class(error);
    } catch (const ValueError&) {
        return "ValueError";
    }
}

}  // namespace

CompiledModel::CompiledModel(nb::handle root, nb::handle contract, nb::handle adapter)
    : file(verified_file(python::Path(root), contract).object()),
      contract(nb::borrow(contract)),
      adapter(nb::borrow(adapter)) {}

void CompiledModel::open() {
    const SessionSettings settings(adapter);
    if (!on_gpu()) {
        session = settings.open(python::Path(file));
        return;
    }
    bool accelerated = false;
    const auto failure = failure_of([&] {
        session = settings.open(python::Path(file));
        accelerated = uses_directml(session);
    });
    if (failure) {
        fall_back("session", *failure);
    } else if (!accelerated) {
        // The session works, but with the settings of a GPU that it does not use.
        leave_gpu();
        open();
    }
}

nb::dict CompiledModel::predict(nb::handle inputs) {
    check_inputs(contract, inputs);
    if (session.is_none()) open();
    const nb::list names = output_names(contract);
    const nb::dict feed = session_feed(session, inputs);

    if (on_gpu()) {
        nb::dict outputs;
        const auto failure = failure_of([&] { outputs = run(names, feed); });
        if (!failure) return outputs;
        fall_back("inference", *failure);
    }
    return run(names, feed);
}

void CompiledModel::leave_gpu() {
    release();
    adapter = nb::none();
}

void CompiledModel::fall_back(std::string_view stage, std::string_view failure) {
    python::print_diagnostic("GPU " + std::string(stage) +
                             " uses CPU fallback: " + std::string(failure));
    leave_gpu();
    cpu_operations.add("compiled-session");
    open();
}

nb::dict CompiledModel::run(const nb::list& names, const nb::dict& feed) const {
    nb::dict outputs = run_session(session, names, feed);
    check_outputs(contract, outputs);
    return outputs;
}

}  // namespace vorlane::sessions
