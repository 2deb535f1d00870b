// The summary's figures from a metro document. The decoder puts its values at the top level, the
// native rhythm program under "initial".
#pragma once

#include "python/interpreter.hpp"

namespace vorlane::macos {

/// Beats per minute as the beats give it, else as the document states it, else 120.
double detected_tempo(nb::handle metro);

/// The opening time signature, such as "6/8"; "4/4" when the document names none.
nb::object opening_meter(nb::handle metro);

}  // namespace vorlane::macos
