// Transposing one file, through torchaudio's phase vocoder.
#pragma once

#include "python/paths.hpp"

namespace vorlane::audio {

/// Writes `source`, shifted by `semitones`, to `target`, which may be the same file. From then on
/// PyTorch uses at most four threads in this process.
void pitch_audio(nb::handle source, const python::Path& target, nb::handle semitones);

}  // namespace vorlane::audio
