// The analysis model files, tested for and read by the path given, exactly as written.
#pragma once

#include "python/interpreter.hpp"

namespace vorlane::assets {

/// Whether `file` is a regular file or a link to one. Only a missing entry answers false; any other
/// failure of the lookup is raised.
bool exists(nb::handle file);

/// The whole content of `file`, read anew each time.
nb::bytes read_bytes(nb::handle file);

/// The content of `file` as strict UTF-8, keeping its line ends and any byte-order mark.
nb::str read_text(nb::handle file);

}  // namespace vorlane::assets
