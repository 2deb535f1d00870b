/*
 * Builds a Python `ArgumentParser` and passes options on to it; the shorthands go through `add`
 * and return the object, so declarations chain before `parse`.
 */
#include "python/command_line.hpp"

namespace vorlane::python {

using namespace nb::literals;

CommandLine::CommandLine(const char* description)
    : parser_(import_from("argparse", "ArgumentParser")()) {
    // With no description the parser keeps its own default of None.
    if (description != nullptr) parser_.attr("description") = description;
}

CommandLine& CommandLine::flag(const char* name) {
    // The value is False unless the flag is given.
    return add(name, "action"_a = "store_true");
}

CommandLine& CommandLine::path(const char* name) {
    return add(name, "type"_a = import_from("pathlib", "Path"));
}

CommandLine& CommandLine::required_path(const char* name) {
    return add(name, "type"_a = import_from("pathlib", "Path"), "required"_a = true);
}

nb::object CommandLine::parse() const {
    return parser_.attr("parse_args")();
}

}  // namespace vorlane::python
