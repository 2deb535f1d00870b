// Which window of the chord network speaks for which half beat of the song.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace vorlane::pipeline {

/// The chord network's view of time.
struct ChordFraming {
    std::int64_t sample_rate;     ///< Hz
    std::int64_t window_samples;  ///< length of a window
    std::int64_t frame_samples;   ///< length of a frame
    std::int64_t step_samples;    ///< from one window to the next
    double overlap_frames;        ///< shared by neighbouring windows
};

/// One run of the chord network.
struct ChordWindow {
    std::int64_t begin;  ///< samples from the start of the song
    std::int64_t end;
    double offset;      ///< `begin` in seconds
    double keep_from;   ///< seconds from the start of the window
    double keep_until;  ///< open end; infinite in the last window
};

/// The consecutive output rows of one window that go into the song's chord path.
struct KeptSegments {
    std::size_t first_row = 0;
    std::vector<double> times;  ///< start of each row's segment, seconds from the start of the song
};

/// Where a chord may change: every beat and every midpoint between two beats, ascending.
std::vector<double> segment_positions(std::span<const double> beats);

/// Windows over `samples` samples whose kept spans follow each other without gap or overlap.
/// A step of zero is an error; a negative one gives no windows.
std::vector<ChordWindow> chord_windows(std::int64_t samples, const ChordFraming& framing);

/// Pairs the `valid_rows` rows that the network gave for `window` with the ascending `positions`
/// and selects those in the window's kept span.
KeptSegments kept_segments(std::span<const double> positions, const ChordWindow& window,
                           const ChordFraming& framing, std::int64_t valid_rows);

}  // namespace vorlane::pipeline
