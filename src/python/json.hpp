// JSON through the interpreter's own codec, which defines the formats that the application reads.
#pragma once

#include "python/paths.hpp"

namespace vorlane::python {

enum class JsonStyle {
    one_line,  ///< ", " and ": " between items
    compact,   ///< no blanks
    indented,  ///< two spaces a level
};

nb::object parse_json(nb::handle text);
nb::object read_json(const Path& file, Encoding encoding);

/// Plain ASCII, without a final line end.
nb::str to_json(nb::handle value, JsonStyle style = JsonStyle::one_line);

}  // namespace vorlane::python
