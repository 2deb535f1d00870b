#include "decoding/pulse_search.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

#include "decoding/beat_grid.hpp"
#include "support/errors.hpp"
#include "support/numbers.hpp"

namespace vorlane::decoding {
namespace {

constexpr float background_weight = -0.01F;
constexpr float pulse_weight = 1.01F;
constexpr float midpoint_weight = 0.04F;
/// A track exported from a sequencer starts exactly on a beat.
constexpr double on_the_start_bonus = 1.05;

constexpr std::size_t shift_count = 41;
template <typename T>
using PerShift = std::array<T, shift_count>;

/// In seconds: -20 ms to 19 ms as a running sum, which misses zero by a rounding error, then zero.
constexpr PerShift<double> shifts = [] {
    PerShift<double> seconds{};
    double shift = -0.02;
    for (std::size_t i = 0; i + 1 < shift_count; ++i, shift += 0.001) {
        seconds[i] = shift;
    }
    return seconds;
}();

/// Sums the activation under pulse trains of one period.
///
/// A pulse's position is the previous one's plus the period, so a single train is one long chain
/// of dependent additions. The trains of all shifts therefore advance side by side, which also
/// keeps them on one cache line of the activation. Each train's own additions keep their order.
class PulseSampler {
public:
    explicit PulseSampler(std::span<const float> activation) : activation_(activation) {}

    /// `positions` are those of the first pulses; they and `period` are in frames.
    PerShift<float> sums(PerShift<double> positions, double period) {
        const auto end = static_cast<double>(activation_.size());
        const std::size_t stride = static_cast<std::size_t>(end / period) + 2;
        samples_.resize(shift_count * stride);

        for (double& position : positions) {
            while (0.5 - position >= 1) {  // rounds to a frame before the audio
                position += period;
            }
        }

        // Rounded addition is monotonic: while the latest train is inside the audio, all are.
        std::size_t shared = 0;
        double latest = *std::max_element(positions.begin(), positions.end());
        for (; latest + 0.5 < end; latest += period, ++shared) {
            PerShift<std::int32_t> frames;
            for (std::size_t s = 0; s < shift_count; ++s) {
                frames[s] = nearest_frame(positions[s]);
                positions[s] += period;
            }
            for (std::size_t s = 0; s < shift_count; ++s) {
                samples_[s * stride + shared] = activation_[frames[s]];
            }
        }

        PerShift<float> totals;
        for (std::size_t s = 0; s < shift_count; ++s) {
            float* const train = &samples_[s * stride];
            std::size_t count = shared;
            for (double position = positions[s]; position + 0.5 < end; position += period) {
                train[count++] = activation_[nearest_frame(position)];
            }
            totals[s] = pairwise_sum(std::span<const float>(train, count));
        }
        return totals;
    }

private:
    /// For positions above -0.5. Unlike `lround`, the cast compiles to a vector instruction.
    static std::int32_t nearest_frame(double position) {
        // NOLINTNEXTLINE(bugprone-incorrect-roundings)
        return static_cast<std::int32_t>(position + 0.5);
    }

    std::span<const float> activation_;
    std::vector<float> samples_;  ///< [shifts, pulses]
};

}  // namespace

std::optional<PulseTrain> best_pulse_train(std::span<const float> activation,
                                           std::span<const double> tempi, double anchor) {
    if (activation.size() > std::numeric_limits<std::int32_t>::max()) {
        throw ValueError("The beat activation is too long.");
    }
    const auto frames = static_cast<double>(activation.size());
    const float baseline = background_weight * pairwise_sum(activation);
    PulseSampler sampler(activation);

    std::optional<PulseTrain> best;
    float best_score = -1;
    for (const double origin : {anchor, 0.0}) {
        for (const double tempo : tempi) {
            const double period = frames_per_minute / tempo;
            PerShift<double> first_pulses;
            PerShift<double> first_midpoints;
            for (std::size_t s = 0; s < shift_count; ++s) {
                const double lag = (origin + shifts[s]) * frames_per_second;
                first_pulses[s] = lag - std::trunc(lag / period) * period;
                first_midpoints[s] = first_pulses[s] + period * 0.5;
            }
            const PerShift<float> on_pulses = sampler.sums(first_pulses, period);
            const PerShift<float> on_midpoints = sampler.sums(first_midpoints, period);

            for (std::size_t s = 0; s < shift_count; ++s) {
                const double phase = origin + shifts[s];
                const float fit =
                    (baseline + pulse_weight * on_pulses[s]) - midpoint_weight * on_midpoints[s];
                // Per pulse, or the fastest tempo would always collect the most.
                auto score = static_cast<float>(period * fit / frames);
                if (phase == 0) {
                    score = static_cast<float>(score * on_the_start_bonus);
                }
                if (score > best_score) {
                    best_score = score;
                    best = PulseTrain{tempo, phase};
                }
            }
        }
    }
    return best;
}

}  // namespace vorlane::decoding
