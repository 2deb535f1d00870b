#include "pipeline/chord_windows.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "support/errors.hpp"

namespace vorlane::pipeline {
namespace {

double seconds(std::int64_t samples, const ChordFraming& framing) {
    return static_cast<double>(samples) / static_cast<double>(framing.sample_rate);
}

/// Rounds exactly as the marks of the network's segmentation track are rounded.
bool in_first_frame(double time, const ChordFraming& framing) {
    const double frames = time * static_cast<double>(framing.sample_rate) /
                          static_cast<double>(framing.frame_samples);
    return std::floor(frames + 0.5) == 0.0;
}

/// The start of each segment of a window, in seconds from its start: one for each output row.
std::vector<double> segment_starts(std::span<const double> positions, const ChordWindow& window,
                                   const ChordFraming& framing) {
    const double length = seconds(framing.window_samples, framing);
    std::vector<double> starts;
    for (const double position : positions) {
        const double time = position - window.offset;
        if (time >= 0.0 && time < length) starts.push_back(time);
    }
    // The first frame always opens a segment. A position inside that frame shares its mark and
    // its row; counting both would move every later chord half a beat early.
    if (starts.empty() || !in_first_frame(starts.front(), framing)) {
        starts.insert(starts.begin(), 0.0);
    }
    return starts;
}

}  // namespace

std::vector<double> segment_positions(std::span<const double> beats) {
    std::vector<double> positions(beats.begin(), beats.end());
    for (std::size_t i = 1; i < beats.size(); ++i) {
        positions.push_back((beats[i - 1] + beats[i]) * 0.5);
    }
    // A NaN lies in no window and has no place in an order.
    std::erase_if(positions, [](double time) { return std::isnan(time); });
    std::sort(positions.begin(), positions.end());
    return positions;
}

std::vector<ChordWindow> chord_windows(std::int64_t samples, const ChordFraming& framing) {
    if (framing.step_samples == 0) throw ValueError("modelHopLengthInSamples must not be zero");
    if (framing.step_samples < 0) return {};

    const double edge = framing.overlap_frames * 0.5 * static_cast<double>(framing.frame_samples) /
                        static_cast<double>(framing.sample_rate);
    const double handover = seconds(framing.step_samples, framing) + edge;

    std::vector<ChordWindow> windows;
    for (std::int64_t begin = 0; begin < samples; begin += framing.step_samples) {
        const std::int64_t remaining = samples - begin;
        const bool last = remaining <= framing.window_samples;
        windows.push_back(
            {.begin = begin,
             .end = last ? samples : begin + framing.window_samples,
             .offset = seconds(begin, framing),
             .keep_from = begin == 0 ? 0.0 : edge,
             .keep_until = last ? std::numeric_limits<double>::infinity() : handover});
        if (last || framing.step_samples >= remaining) break;
    }
    return windows;
}

KeptSegments kept_segments(std::span<const double> positions, const ChordWindow& window,
                           const ChordFraming& framing, std::int64_t valid_rows) {
    const std::vector<double> starts = segment_starts(positions, window, framing);
    const auto rows = static_cast<std::size_t>(
        std::clamp<std::int64_t>(valid_rows, 0, static_cast<std::int64_t>(starts.size())));

    KeptSegments kept;
    for (std::size_t row = 0; row < rows; ++row) {
        if (starts[row] >= window.keep_from && starts[row] < window.keep_until) {
            if (kept.times.empty()) kept.first_row = row;
            kept.times.push_back(window.offset + starts[row]);
        }
    }
    return kept;
}

}  // namespace vorlane::pipeline
