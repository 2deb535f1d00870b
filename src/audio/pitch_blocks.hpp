// A song is transposed in blocks of 20 seconds, so that memory does not grow with its length.
#pragma once

#include <cstddef>
#include <functional>

#include "support/matrix.hpp"

namespace vorlane::audio {

/// The phase vocoder's window and hop, in frames.
inline constexpr std::size_t kFftSize = 2048;
inline constexpr std::size_t kHopLength = 512;

/// Transposes one block of channels x frames into another of that shape.
using BlockShifter = std::function<Matrix<float>(Matrix<float> block)>;

/// Shifts `samples` (frames x channels, at `rate` Hz, which is positive) block by block, and joins
/// the blocks with linear cross-fades of one second. The result has the shape of `samples`.
Matrix<float> shift_in_blocks(MatrixView<const float> samples, std::size_t rate,
                              const BlockShifter& shift);

}  // namespace vorlane::audio
