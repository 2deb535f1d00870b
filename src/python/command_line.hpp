// A program's options, parsed by `argparse`: its usage texts and exit statuses are interface.
#pragma once

#include <utility>

#include "python/interpreter.hpp"

namespace vorlane::python {

class CommandLine {
public:
    explicit CommandLine(const char* description = nullptr);

    /// `add_argument`, with its keywords: `add("--grid", "type"_a = builtin("float"))`.
    template <typename... Keywords>
    CommandLine& add(const char* name, Keywords&&... keywords) {
        parser_.attr("add_argument")(name, std::forward<Keywords>(keywords)...);
        return *this;
    }
    CommandLine& flag(const char* name);
    CommandLine& path(const char* name);
    CommandLine& required_path(const char* name);

    /// The values of the process's arguments, as attributes. A bad line exits with status 2.
    nb::object parse() const;

private:
    nb::object parser_;
};

}  // namespace vorlane::python
