/*
 * Both functions start the child through `subprocess.run`, with shared keywords from `keywords`.
 */
#include "python/process.hpp"

namespace vorlane::python {
namespace {

nb::dict keywords(const ChildOptions& options) {
    nb::dict result;
    result["check"] = true;
    if (!options.environment.is_none()) result["env"] = options.environment;
    // Tests for presence, so a limit of 0 is passed on too. When time runs out, `run` kills the
    // child and raises TimeoutExpired.
    if (options.timeout_seconds) result["timeout"] = *options.timeout_seconds;
    return result;
}

}  // namespace

void run_child(const nb::list& command, const ChildOptions& options) {
    import_from("subprocess", "run")(command, **keywords(options));
}

nb::str child_output(const nb::list& command, const ChildOptions& options) {
    const nb::dict capturing = keywords(options);
    // Only standard output is captured; standard error stays this process's own.
    capturing["stdout"] = import_from("subprocess", "PIPE");
    capturing["text"] = true;
    const nb::object finished = import_from("subprocess", "run")(command, **capturing);
    return nb::cast<nb::str>(finished.attr("stdout"));
}

}  // namespace vorlane::python
