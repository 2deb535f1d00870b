// How much of the machine a stem separation on the CPU may take.
#pragma once

#include <cstdint>

namespace vorlane::audio {

/// Free physical memory in bytes, as Windows reports it; 0 where it cannot be learned.
std::uint64_t available_memory();

/// Segments to separate side by side: 2 on Windows with 8 processors and 6 GiB free, else 0.
int cpu_stem_workers();

/// PyTorch's thread count for a run with `workers` segment workers; never above `current`.
int separation_threads(int current, int workers);

}  // namespace vorlane::audio
