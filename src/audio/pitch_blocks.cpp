#include "audio/pitch_blocks.hpp"

#include <algorithm>
#include <span>
#include <vector>

#include "support/errors.hpp"

namespace vorlane::audio {
namespace {

constexpr std::size_t kBlockSeconds = 20;
constexpr float kSmallestWeight = 1e-8F;

/// Evenly spaced gains, both ends included; a ramp of one frame is `from`.
void fill_ramp(std::span<float> ramp, double from, double to) {
    ramp.front() = static_cast<float>(from);
    if (ramp.size() == 1) return;
    const double step = (to - from) / static_cast<double>(ramp.size() - 1);
    for (std::size_t i = 1; i < ramp.size(); ++i) {
        ramp[i] = static_cast<float>(static_cast<double>(i) * step + from);
    }
    ramp.back() = static_cast<float>(to);
}

/// `length` frames from `start`, as channels x frames. The vocoder mirrors half a window of the
/// block at each end, so a block too short for that is lengthened with silence.
Matrix<float> cut_block(MatrixView<const float> samples, std::size_t start, std::size_t length) {
    Matrix<float> block(samples.columns, length > kFftSize / 2 ? length : kFftSize);
    for (std::size_t frame = 0; frame < length; ++frame) {
        for (std::size_t channel = 0; channel < samples.columns; ++channel) {
            block(channel, frame) = samples(start + frame, channel);
        }
    }
    return block;
}

}  // namespace

Matrix<float> shift_in_blocks(MatrixView<const float> samples, std::size_t rate,
                              const BlockShifter& shift) {
    const std::size_t frames = samples.rows;
    const std::size_t channels = samples.columns;
    const std::size_t block = kBlockSeconds * rate;
    const std::size_t overlap = rate;

    Matrix<float> output(frames, channels);
    std::vector<float> weights(frames);
    for (std::size_t start = 0; start < frames; start += block - overlap) {
        const std::size_t length = std::min(block, frames - start);
        const bool is_last = start + length == frames;
        const Matrix<float> shifted = shift(cut_block(samples, start, length));
        if (shifted.rows != channels || shifted.columns < length) {
            throw ValueError("Pitch shifting changed the length or the channels of the audio.");
        }

        // A later block is always longer than the overlap, or the one before had been the last.
        std::vector<float> window(length, 1);
        if (start > 0) fill_ramp(std::span(window).first(overlap), 0, 1);
        if (!is_last) fill_ramp(std::span(window).last(overlap), 1, 0);

        for (std::size_t frame = 0; frame < length; ++frame) {
            for (std::size_t channel = 0; channel < channels; ++channel) {
                output(start + frame, channel) += shifted(channel, frame) * window[frame];
            }
            weights[start + frame] += window[frame];
        }
        if (is_last) break;
    }

    for (std::size_t frame = 0; frame < frames; ++frame) {
        for (float& sample : output.row(frame)) sample /= std::max(weights[frame], kSmallestWeight);
    }
    return output;
}

}  // namespace vorlane::audio
