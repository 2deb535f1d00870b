/*
 * Hands parsing and writing to Python's `json` module, with the style turned into `dumps`
 * keywords.
 */
#include "python/json.hpp"

namespace vorlane::python {

nb::object parse_json(nb::handle text) {
    return import_from("json", "loads")(text);
}

nb::object read_json(const Path& file, Encoding encoding) {
    return parse_json(file.read_text(encoding));
}

nb::str to_json(nb::handle value, JsonStyle style) {
    // Left empty for `one_line`, whose separators are the defaults of `dumps`; `compact` gives
    // {"a":[1,2]}.
    nb::dict options;
    if (style == JsonStyle::compact) options["separators"] = nb::make_tuple(",", ":");
    if (style == JsonStyle::indented) options["indent"] = 2;
    return nb::borrow<nb::str>(import_from("json", "dumps")(value, **options));
}

}  // namespace vorlane::python
