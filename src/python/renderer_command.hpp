// The renderer's command line, as both analysis roads start it.
#pragma once

#include <functional>

#include "python/paths.hpp"

namespace vorlane::python {

/// The command that has the renderer `script` turn chords.txt and metro.json of the folder `out`
/// into chart.mscx. A `title` of None is "Chart". A value whose text starts with "-" is joined to
/// its option, or the renderer would take it for an option itself; a title that is no text or path
/// goes in unchanged, for the process start to refuse. The items are made in order, so `key` is
/// asked after the title and the paths.
nb::list renderer_command(const Path& script, const Path& out, nb::handle title,
                          const std::function<nb::object()>& key);

}  // namespace vorlane::python
