// The rhythm network, run over a whole song.
#pragma once

#include "python/interpreter.hpp"

namespace vorlane::pipeline {

/// Each output of `models.predict_rhythm` for the mono 44100 Hz `samples`, shaped
/// (1, feature frames, ...).
nb::dict rhythm_outputs(nb::handle models, nb::handle samples);

}  // namespace vorlane::pipeline
