// From a file to samples: libsndfile first, then the operating system's decoder.
#pragma once

#include "python/interpreter.hpp"

namespace vorlane::audio {

struct Audio {
    nb::object samples;  ///< a NumPy array of frames x channels
    nb::object rate;     ///< Hz, as the decoder or the caller gave it
};

/// The whole of `file` at its own rate. The samples are not checked.
Audio decode(nb::handle file);

}  // namespace vorlane::audio
