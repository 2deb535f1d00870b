/*
 * Forwards each operation to the wrapped `pathlib.Path`; results that are paths are wrapped again,
 * and errors from Python pass through to the caller.
 */
#include "python/paths.hpp"

namespace vorlane::python {
namespace {

nb::object codec(Encoding encoding) {
    if (encoding == Encoding::utf8) return to_str("utf-8");
    // None makes Python choose its default text encoding.
    return nb::none();
}

}  // namespace

Path::Path(nb::handle path) : path_(import_from("pathlib", "Path")(path)) {}

std::string Path::name() const {
    return text_of(path_.attr("name"));
}

Path Path::operator/(std::string_view child) const {
    // As with `joinpath`, an absolute `child` replaces this path instead of extending it.
    return Path(path_.attr("joinpath")(to_str(child)));
}

Path Path::parent() const {
    return Path(path_.attr("parent"));
}

Path Path::resolved() const {
    return Path(path_.attr("resolve")());
}

bool Path::exists() const {
    return truthy(path_.attr("exists")());
}

bool Path::is_file() const {
    return truthy(path_.attr("is_file")());
}

bool Path::is_folder() const {
    return truthy(path_.attr("is_dir")());
}

void Path::make_folders() const {
    // A regular file already at this path is still a FileExistsError.
    path_.attr("mkdir")(nb::arg("parents") = true, nb::arg("exist_ok") = true);
}

nb::str Path::read_text(Encoding encoding) const {
    return nb::str(nb::handle(path_.attr("read_text")(codec(encoding))));
}

void Path::write_text(nb::handle text, Encoding encoding) const {
    path_.attr("write_text")(text, codec(encoding));
}

}  // namespace vorlane::python
