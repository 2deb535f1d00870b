/*
 * Checks the audio and times of one window and converts them to the fixed sizes the chord model
 * takes: samples padded to a full minute, and events rounded to frames. The checks are separate
 * from the conversions, which do not repeat them, so callers need to run them first.
 */
#include "inputs/chord_window.hpp"

#include <algorithm>
#include <cmath>

#include "support/finite.hpp"

namespace vorlane::inputs {
namespace {

void mark(std::span<float> track, double seconds) {
    // Rounds to the nearest frame: 1 s is 43.07 frames and marks frame 43. The range test stays in
    // floating point because casting a negative value to an unsigned index is undefined.
    const double frame = std::floor(seconds * chord_model::sample_rate / chord_model::hop + 0.5);
    if (frame >= 0 && frame < static_cast<double>(track.size())) {
        track[static_cast<std::size_t>(frame)] = 1;
    }
}

}  // namespace

bool is_chord_window(std::span<const float> samples) {
    return samples.size() <= chord_model::window_samples && all_finite(samples);
}

bool is_timeline(std::span<const double> times) {
    return all_finite(times) && std::is_sorted(times.begin(), times.end());
}

std::vector<float> pad_chord_window(std::span<const float> samples) {
    std::vector<float> audio(samples.begin(), samples.end());
    // Adds zeros up to the window's length, but would cut off a longer input, hence the length
    // test in is_chord_window.
    audio.resize(chord_model::window_samples);
    return audio;
}

BeatMarks mark_beats(std::span<const double> beats, std::span<const double> downbeats) {
    BeatMarks marks{Matrix<float>(2, chord_model::frames), std::vector<float>(chord_model::frames)};
    marks.segmentation.front() = 1;
    for (std::size_t i = 0; i < beats.size(); ++i) {
        mark(marks.grid.row(0), beats[i]);
        mark(marks.segmentation, beats[i]);
        // Midpoints pair neighbours in the list, so beats must be in order. A beat before the
        // window still counts here: -0.2 s and 0.4 s mark 0.1 s.
        if (i > 0) {
            mark(marks.segmentation, (beats[i - 1] + beats[i]) * 0.5);
        }
    }
    for (const double downbeat : downbeats) {
        mark(marks.grid.row(1), downbeat);
    }
    return marks;
}

}  // namespace vorlane::inputs
