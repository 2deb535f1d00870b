// compiled.json, the manifest of the compiled models.
#pragma once

#include "sessions/compiled_model.hpp"

namespace vorlane::sessions {

struct ModelSet {
    CompiledModel chords;
    CompiledModel rhythm;
};

/// Reads the manifest in the folder `root`, chooses the adapter and verifies both models.
ModelSet load_models(nb::handle root);

}  // namespace vorlane::sessions
