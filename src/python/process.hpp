// Child processes, started without a shell and waited for.
#pragma once

#include <optional>

#include "python/paths.hpp"

namespace vorlane::python {

struct ChildOptions {
    nb::object environment = nb::none();  ///< None inherits this process's
    std::optional<int> timeout_seconds = std::nullopt;
};

/// Runs a child on this process's own streams. A status other than 0 is a CalledProcessError.
void run_child(const nb::list& command, const ChildOptions& options = {});

/// The same, returning its standard output as text with plain line feeds.
nb::str child_output(const nb::list& command, const ChildOptions& options = {});

}  // namespace vorlane::python
