// The choice between the compiled models and the application's translator.
#pragma once

#include "python/paths.hpp"

namespace vorlane::pipeline {

/// A runner has `predict`, `device` and `cpu_operations`; a compiled one also has `release`.
struct Runners {
    nb::object chords;
    nb::object rhythm;
    nb::object device;
};

/// Compiled runners if `root` holds compiled.json and their runtime can be imported, else the
/// translator's. Damaged compiled models are an error, not a reason to change over.
Runners open_runners(const python::Path& root);

}  // namespace vorlane::pipeline
