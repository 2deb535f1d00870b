/*
 * Plans the windows by frame numbers alone and tracks the range of the feature values; the network
 * itself is run elsewhere.
 */
#include "pipeline/rhythm_windows.hpp"

#include <algorithm>

namespace vorlane::pipeline {
namespace {

constexpr std::size_t window_frames = 4096;
constexpr std::size_t hop_frames = 3584;
// The network lacks context near a window's edges, so neighbours meet in the middle of their
// overlap.
constexpr std::size_t seam_frames = (window_frames - hop_frames) / 2;

}  // namespace

std::vector<RhythmWindow> rhythm_windows(std::size_t frames) {
    std::vector<RhythmWindow> windows;
    for (std::size_t begin = 0; begin < frames; begin += hop_frames) {
        const std::size_t end = std::min(begin + window_frames, frames);
        const bool last = end == frames;
        // For 5000 frames the first window is 0 to 4096 and keeps 0 to 3840. The second is 3584 to
        // 5000 and keeps 256 to 1416 of its own frames, which are 3840 to 5000 of the song.
        windows.push_back({.begin = begin,
                           .end = end,
                           .keep_begin = begin == 0 ? 0 : seam_frames,
                           .keep_end = end - begin - (last ? 0 : seam_frames)});
        // With 4000 frames the next start, 3584, would still lie inside the song, and a second
        // window would repeat frames already kept.
        if (last) break;
    }
    return windows;
}

void FeatureBounds::widen(std::span<const float> values) {
    for (const double value : values) {
        // A NaN compares false and so leaves both bounds as they are.
        low = std::min(low, value);
        high = std::max(high, value);
    }
}

}  // namespace vorlane::pipeline
