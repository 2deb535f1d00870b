#include "python/renderer_command.hpp"

#include <string>

namespace vorlane::python {
namespace {

void append_option(nb::list& command, const std::string& option, const std::string& value) {
    if (value.starts_with('-')) {
        command.append(to_str(option + '=' + value));
    } else {
        command.append(to_str(option));
        command.append(to_str(value));
    }
}

/// Text, or a path whose text it is, is joined where it would pass for an option; anything else
/// goes in as it is, for the process start to take or refuse.
void append_option(nb::list& command, const std::string& option, nb::handle value) {
    if (nb::isinstance<nb::str>(value)) return append_option(command, option, to_text(value));
    if (nb::hasattr(value, "__fspath__")) {
        const nb::object text = import_from("os", "fspath")(value);
        if (nb::isinstance<nb::str>(text) && to_text(text).starts_with('-')) {
            return append_option(command, option, to_text(text));
        }
    }
    command.append(to_str(option));
    command.append(value);
}

}  // namespace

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
