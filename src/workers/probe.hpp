// What an installation can do: the "diagnostics" event of `kyronet --probe`.
#pragma once

#include "python/paths.hpp"

namespace vorlane::workers {

/// Emits the "diagnostics" event: whether this installation can analyse a song, and what it lacks.
/// Nothing that it looks for is loaded.
void report_diagnostics(const python::Path& root, const python::Path& engine_folder);

}  // namespace vorlane::workers
