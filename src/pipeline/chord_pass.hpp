// The chord network, run over a whole song or stem, and its scores decoded.
#pragma once

#include <string>

#include "python/interpreter.hpp"

namespace vorlane::pipeline {

/// The chord timeline of the mono 22050 Hz `samples` on the beats of `metro`, scored by
/// `models.predict_audio_window`. `config` is the parsed chord-decoder.json.
std::string recognise_chords(nb::handle models, nb::handle samples, nb::handle metro,
                             nb::handle config);

}  // namespace vorlane::pipeline
