// The small whole-number ratio that stands for a transposition when its blocks are resampled.
#pragma once

namespace vorlane::audio {

/// The sample rate to tell torchaudio's `pitch_shift` for a shift of `semitones`.
///
/// That function only uses the rate for a ratio: it resamples from int(rate * 2^(semitones / 12))
/// to `rate`, through a table as large as the product of the two in lowest terms. At 44100 Hz
/// that is gigabytes. This is the rate whose ratio is truest while both rates stay at most 4000
/// and their product at most 6 million: within 0.01 cent for the whole semitones up to an
/// octave, and within 2 cents for anything between them.
///
/// Throws ValueError for a shift that is not finite or lies beyond about eleven octaves.
int nominal_rate(double semitones);

}  // namespace vorlane::audio
