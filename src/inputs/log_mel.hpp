// A song's log-mel spectrogram: what the rhythm model hears.
#pragma once

#include <functional>
#include <span>

#include "support/matrix.hpp"

namespace vorlane::inputs {

/// The unscaled real Fourier transform of each row: [rows, fft_size] to [rows, fft_size + 2], the
/// real and imaginary parts alternating. The result must stay valid until the next call.
using RealFft = std::function<MatrixView<const float>(Matrix<float> frames)>;

/// ln(1 + energy) in each mel band. Row i is centred on sample i * hop, with silence assumed
/// before and after the audio.
///
/// @param samples  mono, at 44100 Hz
/// @return  [samples / hop + 1, mel_bands]
Matrix<float> log_mel_features(std::span<const float> samples, const RealFft& fft);

}  // namespace vorlane::inputs
