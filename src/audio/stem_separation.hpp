// Splitting a song into its stems, through Demucs.
#pragma once

#include "python/paths.hpp"

namespace vorlane::audio {

/// Writes one WAV file for each source of the model in `model_repo` to `output`/demucs/htdemucs,
/// and returns their paths by name. `overlap` is the share that neighbouring segments have in
/// common. PyTorch's thread count changes meanwhile, so a process runs one separation at a time.
nb::dict separate_stems(nb::handle song, const python::Path& output, const python::Path& model_repo,
                        nb::handle overlap);

}  // namespace vorlane::audio
