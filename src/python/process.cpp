#include "python/process.hpp"

#include <string>

namespace vorlane::python {
namespace {

nb::dict keywords(const ChildOptions& options) {
    nb::dict result;
    result["check"] = true;
    if (!options.environment.is_none()) result["env"] = options.environment;
    if (options.timeout_seconds) result["timeout"] = *options.timeout_seconds;
    return result;
}

void append_option(nb::list& command, const std::string& option, const std::string& value) {
    if (value.starts_with('-')) {
        command.append(to_str(option + '=' + value));
    } else {
        command.append(to_str(option));
        command.append(to_str(value));
    }
}

/// Text is joined where it would pass for an option; anything else goes in as it is, for the
/// process start to take (a path) or refuse.
void append_option(nb::list& command, const std::string& option, nb::handle value) {
    if (nb::isinstance<nb::str>(value)) return append_option(command, option, to_text(value));
    command.append(to_str(option));
    command.append(value);
}

}  // namespace

void run_child(const nb::list& command, const ChildOptions& options) {
    import_from("subprocess", "run")(command, **keywords(options));
}

nb::str child_output(const nb::list& command, const ChildOptions& options) {
    const nb::dict capturing = keywords(options);
    capturing["stdout"] = import_from("subprocess", "PIPE");
    capturing["text"] = true;
    const nb::object finished = import_from("subprocess", "run")(command, **capturing);
    return nb::cast<nb::str>(finished.attr("stdout"));
}

nb::list renderer_command(const Path& script, const Path& out, nb::handle title,
                          const std::function<nb::object()>& key) {
    nb::list command;
    command.append(import_from("sys", "executable"));
    // Under a root such as "-app" the interpreter would read the script as its own options.
    command.append(script.text().starts_with('-') ? script.resolved().str() : script.str());
    append_option(command, "--title", title.is_none() ? nb::str("Chart") : title);
    append_option(command, "--chords", (out / "chords.txt").text());
    append_option(command, "--metro", (out / "metro.json").text());
    append_option(command, "--out", (out / "chart.mscx").text());
    append_option(command, "--grid", "0.5");
    command.append("--hide-title");
    append_option(command, "--key", key());
    return command;
}

}  // namespace vorlane::python
