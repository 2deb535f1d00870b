// The size of the machine, by which the numerical packages' threads are bounded.
#pragma once

#include <cstdint>

#include "python/interpreter.hpp"

namespace vorlane::python {

/// `os.cpu_count()`, or 1 where the system does not say.
inline std::int64_t logical_processors() {
    const nb::object count = import_from("os", "cpu_count")();
    return truthy(count) ? to_int(count) : 1;
}

/// Free physical memory in bytes, as Windows reports it; 0 where it cannot be learned.
std::uint64_t available_memory();

}  // namespace vorlane::python
