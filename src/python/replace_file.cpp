#include "python/replace_file.hpp"

#include <random>

#include "support/text.hpp"

namespace vorlane::python {
namespace {

using namespace nb::literals;

/// Characters of the target's name that leave room for the suffix within 255 bytes.
constexpr std::size_t kNameLength = 56;

/// Creates an empty file beside `destination`, with the permissions of any new file.
Path create_sibling(const Path& destination, const Path& target) {
    const std::string name = encode_utf8(decode_utf8(destination.name()).substr(0, kNameLength));
    // Drawn once: Python 3.12 keeps every file name that pathlib has seen until it exits.
    static const std::string random = std::to_string(std::random_device()());
    const std::string stem = name + '.' + random;
    for (int attempt = 0;; ++attempt) {
        Path sibling = destination.parent() / (stem + std::to_string(attempt) + ".tmp");
        try {
            sibling.object().attr("touch")("exist_ok"_a = false);
            return sibling;
        } catch (const nb::python_error& error) {
            if (error.matches(PyExc_FileExistsError)) continue;
            // The user knows the file that was asked for, not this one.
            if (error.matches(PyExc_OSError)) error.value().attr("filename") = target.str();
            throw;
        }
    }
}

/// Where a link leads. A loop of links is the operating system's error, as opening it would be.
Path resolved_target(const Path& target) {
    try {
        return target.resolved();
    } catch (const nb::python_error& error) {
        if (!error.matches(PyExc_RuntimeError)) throw;
    }
    const nb::object loop = import_from("errno", "ELOOP");
    PyErr_SetObject(PyExc_OSError,
                    nb::make_tuple(loop, "Too many levels of symbolic links", target.str()).ptr());
    throw nb::python_error();
}

}  // namespace

void replace_file(const Path& target, const std::function<void(const Path&)>& write) {
    if (target.exists() && !target.is_file()) {
        write(target);
        return;
    }
    const Path destination = resolved_target(target);
    const Path temporary = create_sibling(destination, target);
    bool renamed = false;  // from then on the name may be another writer's
    const ScopeGuard remove([&] {
        if (!renamed) temporary.object().attr("unlink")("missing_ok"_a = true);
    });
    write(temporary);
    if (destination.exists()) {
        try {
            temporary.object().attr("chmod")(destination.object().attr("stat")().attr("st_mode"));
        } catch (const nb::python_error& error) {
            if (!error.matches(PyExc_OSError)) throw;  // a memory card has no permissions to keep
        }
    }
    import_from("os", "replace")(temporary.object(), destination.object());
    renamed = true;
}

void replace_text(const Path& target, nb::handle text, Encoding encoding) {
    replace_file(target, [&](const Path& file) { file.write_text(text, encoding); });
}

}  // namespace vorlane::python
