// File names stay `pathlib.Path` objects, so no platform's names pass through a narrow string.
#pragma once

#include <string>
#include <string_view>

#include "python/interpreter.hpp"

namespace vorlane::python {

/// The character encoding of a text file.
enum class Encoding { utf8, platform_default };

class Path {
public:
    /// From a text or any path-like object; anything else is a TypeError.
    explicit Path(nb::handle path);

    const nb::object& object() const { return path_; }
    nb::str str() const { return nb::str(nb::handle(path_)); }
    std::string text() const { return text_of(path_); }
    std::string name() const;

    Path operator/(std::string_view child) const;
    Path parent() const;
    /// Absolute, with every link followed.
    Path resolved() const;

    bool exists() const;
    bool is_file() const;
    bool is_folder() const;

    /// Creates the folder with its missing parents; it may exist already.
    void make_folders() const;

    /// Whole files in text mode, which translates line ends.
    nb::str read_text(Encoding encoding) const;
    void write_text(nb::handle text, Encoding encoding) const;

private:
    nb::object path_;
};

}  // namespace vorlane::python
