// How much of the machine a stem separation on the CPU may take.
#pragma once

namespace vorlane::audio {

/// Segments to separate side by side: 2 on Windows with 8 processors and 6 GiB free, else 0.
int cpu_stem_workers();

/// PyTorch's thread count for a run with `workers` segment workers; never above `current`.
int separation_threads(int current, int workers);

}  // namespace vorlane::audio
