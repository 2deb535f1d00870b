// What the chord model is shown of one minute of a song: its audio and where its beats fall.
#pragma once

#include <cstddef>
#include <span>
#include <vector>

#include "support/matrix.hpp"

namespace vorlane::inputs {

namespace chord_model {
inline constexpr std::size_t sample_rate = 22050;
inline constexpr std::size_t window_samples = 60 * sample_rate;
inline constexpr std::size_t hop = 512;  ///< samples from one frame to the next
inline constexpr std::size_t frames = (window_samples + hop - 1) / hop;
}  // namespace chord_model

/// Tracks that are 1 at the frames nearest to their events and 0 elsewhere.
struct BeatMarks {
    Matrix<float> grid;               ///< [2, frames]: beats, then downbeats
    std::vector<float> segmentation;  ///< [frames]: where a chord may begin
};

/// Whether the samples are finite and fit into one window.
bool is_chord_window(std::span<const float> samples);

/// Whether the times are finite and never decrease.
bool is_timeline(std::span<const double> times);

/// [window_samples]: the samples, then silence.
std::vector<float> pad_chord_window(std::span<const float> samples);

/// Times are seconds from the window's start; those outside the window leave no mark. A chord may
/// begin at the start of the window, on a beat or halfway between two beats.
BeatMarks mark_beats(std::span<const double> beats, std::span<const double> downbeats);

}  // namespace vorlane::inputs
