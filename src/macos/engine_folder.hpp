// The first step of every analysis process, on every platform.
#pragma once

#include "python/paths.hpp"

namespace vorlane::macos {

/// Chooses the engine folder, puts it on the module search path, sets the variables that the
/// engine's programs read and creates the work folder. Returns the engine folder.
python::Path configure(const python::Path& root);

}  // namespace vorlane::macos
