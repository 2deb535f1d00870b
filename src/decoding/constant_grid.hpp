// A beat grid with one tempo for the whole song, as a record made to a click has.
#pragma once

#include <optional>
#include <span>

#include "decoding/beat_grid.hpp"
#include "decoding/pulse_search.hpp"

namespace vorlane::decoding {

/// The rhythm model's beat heads: [frames] each, 0 to 1.
struct BeatActivations {
    std::span<const float> beats;
    std::span<const float> downbeats;    ///< at least as long as `beats`
    std::span<const float> other_beats;  ///< beats that are no downbeats; at least as long, too
};

/// Finds the tempo and phase whose pulse train fits the beat activation best, lays equally spaced
/// beats over the song and counts them into bars. Empty when no pulse train fits.
///
/// @param tempi     candidates in bpm, from constant_tempi()
/// @param duration  of the audio, in seconds
BeatGrid constant_beats(const BeatActivations& activations, std::span<const double> tempi,
                        std::span<const MeterPattern> patterns, double duration);

/// The first half of constant_beats(): the best pulse train, or none. It needs only the beat and
/// downbeat heads, so a song without a steady pulse asks nothing of the bars.
std::optional<PulseTrain> steadiest_pulse(std::span<const float> beats,
                                          std::span<const float> downbeats,
                                          std::span<const double> tempi);

/// The second half: the beats of `pulse` over the song, counted into bars.
BeatGrid counted_pulse(const PulseTrain& pulse, const BeatActivations& activations,
                       std::span<const MeterPattern> patterns, double duration);

}  // namespace vorlane::decoding
