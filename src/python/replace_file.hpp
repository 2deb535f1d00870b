// Writing a file so that a reader finds the old content or the new, never a part.
#pragma once

#include <functional>

#include "python/paths.hpp"

namespace vorlane::python {

/// Has `write` fill a new file beside `target`, then renames that over it. The new file's name
/// ends in ".tmp", so a writer must take the format from `target`; after a failure it is gone.
///
/// A link is followed and an existing file's permissions are kept. A target that is no regular
/// file (a device, a pipe) cannot be replaced and is handed to `write` itself.
void replace_file(const Path& target, const std::function<void(const Path& file)>& write);

/// The same for a text, stored in text mode.
void replace_text(const Path& target, nb::handle text, Encoding encoding = Encoding::utf8);

}  // namespace vorlane::python
