// The figures that the rhythm model was trained with.
#pragma once

#include <cstddef>

namespace vorlane::inputs::rhythm_model {

inline constexpr double sample_rate = 44100;
inline constexpr std::size_t hop = 441;  ///< samples from one frame to the next: 10 ms
inline constexpr std::size_t fft_size = 2048;

inline constexpr std::size_t mel_bands = 128;
inline constexpr double lowest_hz = 27.5;  ///< A0, the piano's lowest note
inline constexpr double highest_hz = 16000;

inline constexpr std::size_t window_frames = 4096;
inline constexpr std::size_t channels = 131;  ///< the mel bands, then three that stay zero

}  // namespace vorlane::inputs::rhythm_model
