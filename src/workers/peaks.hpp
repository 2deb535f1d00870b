// The waveform levels of one audio file, streamed where the file allows it.
#pragma once

#include <cstddef>

#include "python/interpreter.hpp"

namespace vorlane::workers {

/// Decodes an audio file into {"peaks": `bins` levels in 0..1, "duration": seconds}. A format that
/// libsndfile knows is streamed; any other is decoded whole by the platform.
nb::dict peaks(nb::handle file, std::size_t bins);

}  // namespace vorlane::workers
