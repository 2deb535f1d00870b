/*
 * Reduces interleaved audio to one peak for each bin while the audio arrives in blocks of whatever
 * size. Both overloads of accumulate go to fold, which cuts a block at the bin edges and raises a
 * bin's level to the loudest magnitude found in its piece. next_frame_ carries the position from
 * call to call, so blocks must come in playing order. normalised_levels scales a copy, which
 * leaves the raw levels fit for further blocks.
 */
#include "workers/peak_envelope.hpp"

#include <algorithm>
#include <bit>
#include <cmath>

#include "support/errors.hpp"

namespace vorlane::workers {
namespace {

constexpr float kPcm16FullScale = 32768.0F;
constexpr float kStepsPerUnit = 1e5F;  // five decimals

// Without the sign bit, floats order as their bit patterns do, with infinity and NaN on top. An
// integer maximum vectorises, and cannot drop a NaN the way a float comparison does.
float loudest(std::span<const float> samples) {
    constexpr std::int32_t kMagnitudeBits = 0x7fffffff;
    std::int32_t highest = 0;
    for (const float sample : samples) {
        highest = std::max(highest, std::bit_cast<std::int32_t>(sample) & kMagnitudeBits);
    }
    return std::bit_cast<float>(highest);
}

// Both extremes are tracked because -32768 has no absolute value in 16 bits.
float loudest(std::span<const std::int16_t> samples) {
    std::int16_t lowest = 0;
    std::int16_t highest = 0;
    for (const std::int16_t sample : samples) {
        lowest = std::min(lowest, sample);
        highest = std::max(highest, sample);
    }
    // Full negative scale gives 32768 / 32768 = 1, while 32767 stays just below it.
    return static_cast<float>(std::max<int>(highest, -lowest)) / kPcm16FullScale;
}

}  // namespace

// Ten expected frames in 4 bins give a width of 2: three bins take 6 frames and the last takes 4.
// The minimum of 1 matters because fold divides by the width.
PeakEnvelope::PeakEnvelope(std::size_t bins, std::uint64_t expected_frames)
    : levels_(bins), frames_per_bin_(std::max<std::uint64_t>(expected_frames / bins, 1)) {}

template <typename Sample>
void PeakEnvelope::fold(std::span<const Sample> samples, std::size_t channels) {
    const std::size_t last_bin = levels_.size() - 1;
    while (channels > 0 && samples.size() >= channels) {
        const std::size_t bin = std::min<std::uint64_t>(next_frame_ / frames_per_bin_, last_bin);
        std::size_t frames = samples.size() / channels;
        if (bin < last_bin) {
            // With a width of 2 and next_frame_ at 3, bin 1 ends at frame 4, so this piece is one
            // frame.
            frames = std::min<std::uint64_t>(frames, (bin + 1) * frames_per_bin_ - next_frame_);
        }
        const float level = loudest(samples.first(frames * channels));
        if (!std::isfinite(level)) {
            throw ValueError("The audio is empty or contains invalid samples.");
        }
        levels_[bin] = std::max(levels_[bin], level);
        samples = samples.subspan(frames * channels);
        next_frame_ += frames;
    }
}

void PeakEnvelope::accumulate(std::span<const float> samples, std::size_t channels) {
    fold(samples, channels);
}

void PeakEnvelope::accumulate(std::span<const std::int16_t> samples, std::size_t channels) {
    fold(samples, channels);
}

std::vector<float> PeakEnvelope::normalised_levels() const {
    std::vector<float> levels = levels_;
    const float peak = *std::max_element(levels.begin(), levels.end());
    // Silence stays all zeros instead of becoming 0 / 0.
    if (peak > 0) {
        for (float& level : levels) {
            level = std::rint(level / peak * kStepsPerUnit) / kStepsPerUnit;
        }
    }
    return levels;
}

}  // namespace vorlane::workers
