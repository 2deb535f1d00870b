// Whole-song arithmetic on samples. Audio is frames x channels, with full scale at 1.0.
#pragma once

#include <span>

#include "support/matrix.hpp"

namespace vorlane::audio {

/// Refuses the audio as empty or invalid, with a ValueError.
[[noreturn]] void reject_samples();

/// Rejects audio that is empty or holds a NaN or an infinity.
void require_valid(std::span<const float> samples);
/// The same, and rejects a sample that 32-bit audio cannot hold: it would become an infinity.
void require_valid(std::span<const double> samples);

/// The mean of each frame's channels, as frames x 1, in the precision of the samples.
template <typename T>
Matrix<T> mix_down(MatrixView<const T> samples);

/// Frames x channels to channels x frames, or back.
Matrix<float> swap_axes(MatrixView<const float> samples);

/// Scales audio whose peak exceeds full scale down to it; anything quieter keeps its level.
void limit_peak(std::span<float> samples);

}  // namespace vorlane::audio
