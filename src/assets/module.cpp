// hollimar: the one access point for the analysis model files.
#include "assets/model_files.hpp"

// This name must match the extension file's name, because Python derives the init function it
// looks for from it.
NB_MODULE(hollimar, m) {
    using namespace nb::literals;
    using namespace vorlane::assets;
    vorlane::python::prepare_module(m, "Tests for and reads the analysis model files, by path.");

    // nanobind hands a Python error thrown inside these functions back to the caller as the
    // original exception.
    m.def("exists", &exists, "file"_a,
          "Whether `file` is a regular file or a link to one. Errors other than a missing entry "
          "are raised.");
    m.def("read_bytes", &read_bytes, "file"_a, "The whole content of `file`, read anew each time.");
    m.def("read_text", &read_text, "file"_a,
          "The content of `file` as strict UTF-8, keeping its line ends and any byte-order mark.");
}
