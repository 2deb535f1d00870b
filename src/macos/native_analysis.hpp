// One song through the application's native macOS programs.
#pragma once

#include <functional>

#include "python/paths.hpp"

namespace vorlane::macos {

/// Told of each step as it starts, with the fraction of the work done so far.
using Progress = std::function<void(const char* message, double fraction)>;

/// Fills `out` with the beat grid, the chord timelines, the score and, last, the summary.
/// `configure` must have run, since it makes the engine module importable.
void analyze(const python::Path& audio, const python::Path& out, nb::handle title, bool bass,
             const Progress& notify);

}  // namespace vorlane::macos
