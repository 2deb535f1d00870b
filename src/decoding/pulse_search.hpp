// Finds the one tempo and phase that fit a whole song best.
#pragma once

#include <optional>
#include <span>

namespace vorlane::decoding {

struct PulseTrain {
    double tempo;  ///< beats per minute
    double phase;  ///< seconds; the time of one of the pulses, at least -0.02
};

/// Tries each tempo with a pulse within 20 ms of the anchor, then of the start of the audio. A
/// train scores by the activation on its pulses, less a little for activation halfway between
/// them. The first of equally good trains wins; none does if all score -1 or less.
///
/// @param activation  [frames], the beat head; not empty
/// @param tempi       beats per minute, each in (0, 6000]
/// @param anchor      seconds; a moment that is surely a beat
std::optional<PulseTrain> best_pulse_train(std::span<const float> activation,
                                           std::span<const double> tempi, double anchor);

}  // namespace vorlane::decoding
