#include "audio/cpu_budget.hpp"

#include <algorithm>
#include <cstring>

#include "python/interpreter.hpp"

namespace vorlane::audio {
namespace {

using namespace python;

constexpr int kSegmentWorkers = 2;
constexpr int kProcessorsForWorkers = 8;
constexpr std::uint64_t kFreeBytesForWorkers = std::uint64_t{6} << 30;
constexpr int kMostThreadsWithWorkers = 4;
constexpr int kMostThreadsAlone = 6;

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
static_assert(sizeof(Status) == 64);

int logical_processors() {
    const nb::object count = import_from("os", "cpu_count")();
    return truthy(count) ? nb::cast<int>(count) : 1;
}

}  // namespace

std::uint64_t available_memory() {
    const nb::object ctypes = import_module("ctypes");
    Status status{};
    status.length = sizeof status;
    try {
        const nb::object query =
            ctypes.attr("windll").attr("kernel32").attr("GlobalMemoryStatusEx");
        const nb::object record =
            ctypes.attr("create_string_buffer")(nb::bytes(&status, sizeof status), sizeof status);
        if (!truthy(query(ctypes.attr("byref")(record)))) return 0;
        std::memcpy(&status, nb::bytes(record).data(), sizeof status);
    } catch (const nb::python_error& error) {
        if (!error.matches(PyExc_AttributeError) && !error.matches(PyExc_OSError)) throw;
    }
    return status.available;
}

int cpu_stem_workers() {
    const bool roomy = platform() == Platform::windows &&
                       logical_processors() >= kProcessorsForWorkers &&
                       available_memory() >= kFreeBytesForWorkers;
    return roomy ? kSegmentWorkers : 0;
}

int separation_threads(int current, int workers) {
    const int ceiling = workers != 0 ? kMostThreadsWithWorkers : kMostThreadsAlone;
    const int share = std::max(1, logical_processors() / std::max(1, workers));
    return std::min({current, ceiling, share});
}

}  // namespace vorlane::audio
