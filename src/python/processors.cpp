/*
 * Asks Windows for its memory status through `ctypes`, and falls back to 0 when the call is
 * unavailable or fails.
 */
#include "python/processors.hpp"

#include <cstring>

namespace vorlane::python {
namespace {

/// Windows's MEMORYSTATUSEX.
struct Status {
    std::uint32_t length;
    std::uint32_t load;
    std::uint64_t total;
    std::uint64_t available;
    std::uint64_t page_total;
    std::uint64_t page_available;
    std::uint64_t virtual_total;
    std::uint64_t virtual_available;
    std::uint64_t extended;
};
// Two 32-bit and seven 64-bit fields, 8 + 56 bytes, without padding.
static_assert(sizeof(Status) == 64);

}  // namespace

std::uint64_t available_memory() {
    const nb::object ctypes = import_module("ctypes");
    Status status{};
    // Windows requires the size to be filled in before the call.
    status.length = sizeof status;
    try {
        const nb::object query =
            ctypes.attr("windll").attr("kernel32").attr("GlobalMemoryStatusEx");
        // The buffer holds a copy of `status`, so the answer has to be copied back afterwards.
        const nb::object record =
            ctypes.attr("create_string_buffer")(nb::bytes(&status, sizeof status), sizeof status);
        if (!truthy(query(ctypes.attr("byref")(record)))) return 0;
        std::memcpy(&status, nb::bytes(record).data(), sizeof status);
    } catch (const nb::python_error& error) {
        // Other systems have no `windll`, which is an AttributeError; `status.available` is then
        // still 0.
        if (!error.matches(PyExc_AttributeError) && !error.matches(PyExc_OSError)) throw;
    }
    return status.available;
}

}  // namespace vorlane::python
