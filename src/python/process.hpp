// Child processes, started without a shell and waited for.
#pragma once

#include <functional>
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

/// The command that has the renderer `script` turn chords.txt and metro.json of the folder `out`
/// into chart.mscx. A `title` of None is "Chart". A value that starts with "-" is joined to its
/// option, or the renderer would take it for an option itself. The key comes last, so `key` is
/// asked only once the title has been taken.
nb::list renderer_command(const Path& script, const Path& out, nb::handle title,
                          const std::function<nb::object()>& key);

}  // namespace vorlane::python
