// Python's `a, b, c = items`.
#pragma once

#include <array>
#include <cstddef>
#include <string>

#include "python/interpreter.hpp"
#include "support/errors.hpp"

namespace vorlane::python {

/// The items of an iterable; a ValueError unless there are exactly `Count`.
template <std::size_t Count>
std::array<nb::object, Count> unpack(nb::handle items) {
    const auto mismatch = [](const std::string& problem) {
        return ValueError(problem + " values to unpack (expected " + std::to_string(Count) + ")");
    };
    std::array<nb::object, Count> parts;
    std::size_t seen = 0;
    for (const nb::handle item : items) {
        if (seen == Count) throw mismatch("too many");
        parts[seen++] = nb::borrow(item);
    }
    if (seen < Count) throw mismatch("not enough");
    return parts;
}

}  // namespace vorlane::python
