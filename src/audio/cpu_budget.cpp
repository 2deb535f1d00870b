/*
 * Chooses worker and thread counts for a CPU separation from the platform, the processors and the
 * free memory. The worker count comes first, since the thread limit depends on it.
 */
#include "audio/cpu_budget.hpp"

#include <algorithm>

#include "python/processors.hpp"

namespace vorlane::audio {
namespace {

using namespace python;

constexpr int kSegmentWorkers = 2;
constexpr int kProcessorsForWorkers = 8;
constexpr std::uint64_t kFreeBytesForWorkers = std::uint64_t{6} << 30;
constexpr int kMostThreadsWithWorkers = 4;
constexpr int kMostThreadsAlone = 6;

}  // namespace

int cpu_stem_workers() {
    // Asked in this order, each only when the one before allows workers.
    const bool roomy = platform() == Platform::windows &&
                       logical_processors() >= kProcessorsForWorkers &&
                       available_memory() >= kFreeBytesForWorkers;
    return roomy ? kSegmentWorkers : 0;
}

int separation_threads(int current, int workers) {
    const int ceiling = workers != 0 ? kMostThreadsWithWorkers : kMostThreadsAlone;
    // With 12 processors and 2 workers the share is 6, so the ceiling of 4 decides. The inner
    // maximum avoids dividing by zero workers, the outer one a share of zero threads.
    const std::int64_t share =
        std::max<std::int64_t>(1, logical_processors() / std::max(1, workers));
    return static_cast<int>(std::min<std::int64_t>({current, ceiling, share}));
}

}  // namespace vorlane::audio
