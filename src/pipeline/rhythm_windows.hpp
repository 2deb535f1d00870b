// How a song's log-mel frames are cut up for the rhythm network and joined again.
#pragma once

#include <cstddef>
#include <limits>
#include <span>
#include <vector>

namespace vorlane::pipeline {

/// One run of the rhythm network. All fields count feature frames (100 a second); ends are open.
struct RhythmWindow {
    std::size_t begin;  ///< from the start of the song
    std::size_t end;
    std::size_t keep_begin;  ///< from the start of the window
    std::size_t keep_end;
};

/// Overlapping windows whose kept parts cover each of `frames` frames exactly once, in order.
std::vector<RhythmWindow> rhythm_windows(std::size_t frames);

/// The range of all feature values heard so far. Scaling a window by it, rather than by its own
/// range, keeps a quiet passage quiet.
struct FeatureBounds {
    double low = std::numeric_limits<double>::infinity();
    double high = -std::numeric_limits<double>::infinity();

    void widen(std::span<const float> values);
};

}  // namespace vorlane::pipeline
