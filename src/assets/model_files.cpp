#include "assets/model_files.hpp"

namespace vorlane::assets {
namespace {

using python::import_from;

// The path is used as given: a trailing slash or "./" keeps its meaning to the file system.
nb::object file_system_path(nb::handle file) {
    return import_from("os", "fspath")(file);
}

}  // namespace

// Only a missing entry is an answer; a link loop or an unreadable folder is a fault to report.
bool exists(nb::handle file) {
    nb::object entry;
    try {
        entry = import_from("os", "stat")(file_system_path(file));
    } catch (nb::python_error& error) {
        if (error.matches(PyExc_FileNotFoundError) || error.matches(PyExc_NotADirectoryError)) {
            return false;
        }
        throw;
    }
    return python::truthy(import_from("stat", "S_ISREG")(entry.attr("st_mode")));
}

nb::bytes read_bytes(nb::handle file) {
    nb::object content;
    python::with_context(import_from("io", "open")(file_system_path(file), "rb"),
                         [&](nb::handle stream) { content = stream.attr("read")(); });
    return nb::bytes(content);
}

// Decoded from the bytes, because text mode would translate the line ends.
nb::str read_text(nb::handle file) {
    return nb::str(read_bytes(file).attr("decode")("utf-8"));
}

}  // namespace vorlane::assets
