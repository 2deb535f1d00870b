// hollimar: the one access point for the analysis model files.
#include "python/interpreter.hpp"

namespace vorlane::assets {
namespace {

using python::import_from;

// The path is used as given: a trailing slash or "./" keeps its meaning to the file system.
nb::object file_system_path(nb::handle file) {
    return import_from("os", "fspath")(file);
}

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

}  // namespace
}  // namespace vorlane::assets

NB_MODULE(hollimar, m) {
    using namespace nb::literals;
    using namespace vorlane::assets;
    vorlane::python::prepare_module(m, "Tests for and reads the analysis model files, by path.");

    m.def("exists", &exists, "file"_a,
          "Whether `file` is a regular file or a link to one. Errors other than a missing entry "
          "are raised.");
    m.def("read_bytes", &read_bytes, "file"_a, "The whole content of `file`, read anew each time.");
    m.def("read_text", &read_text, "file"_a,
          "The content of `file` as strict UTF-8, keeping its line ends and any byte-order mark.");
}
