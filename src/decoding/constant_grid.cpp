#include "decoding/constant_grid.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "decoding/first_maximum.hpp"
#include "decoding/pulse_search.hpp"
#include "support/errors.hpp"

namespace vorlane::decoding {
namespace {

/// Of changing to one given other meter at a bar line.
constexpr double meter_change_probability = 1e-5;
/// Far beyond any music; keeps a mistaken pattern list from exhausting the memory.
constexpr std::size_t most_bar_positions = 4096;

/// The pulses that lie inside the activation, in seconds, ascending. They are running sums from
/// the phase outwards, and only those after the phase stop at `duration`.
std::vector<double> pulse_times(PulseTrain train, double duration, std::size_t frames) {
    const double step = 60 / train.tempo;
    const auto has_frame = [frames](double time) {
        return time * frames_per_second < static_cast<double>(frames);
    };
    std::vector<double> times;
    for (double time = train.phase; time >= 0; time -= step) {
        if (has_frame(time)) {
            times.push_back(time);
        }
    }
    std::reverse(times.begin(), times.end());
    for (double time = train.phase + step; time <= duration && has_frame(time); time += step) {
        if (time >= 0) {
            times.push_back(time);
        }
    }
    return times;
}

float log_activation(float activation) {
    return std::log(std::clamp(activation, 1e-6F, 0.999999F));
}

/// The states of one meter pattern, one for each beat of its bar.
struct Bar {
    std::size_t first;
    std::size_t last;
};

std::vector<Bar> lay_out_bars(std::span<const MeterPattern> patterns) {
    if (patterns.empty()) {
        throw ValueError("Expected at least one meter pattern.");
    }
    std::vector<Bar> bars;
    std::size_t states = 0;
    for (const MeterPattern& pattern : patterns) {
        const auto beats = static_cast<std::size_t>(pattern.numerator);
        if (pattern.numerator < 1 || beats > most_bar_positions - states) {
            throw ValueError("Cannot count bars of " + std::to_string(pattern.numerator) +
                             " beats.");
        }
        bars.push_back({states, states + beats - 1});
        states += beats;
    }
    return bars;
}

/// Viterbi decoding of each beat's place in its bar. Inside a bar a beat has one possible
/// predecessor, so the only choice to remember is which meter each bar line was reached from.
BeatGrid count_into_bars(std::span<const double> times, const BeatActivations& activations,
                         std::span<const MeterPattern> patterns) {
    const std::vector<Bar> bars = lay_out_bars(patterns);
    const std::size_t meters = bars.size();
    const std::size_t states = bars.back().last + 1;
    const auto change = static_cast<float>(std::log(meter_change_probability));
    const auto stay = static_cast<float>(
        std::log(1 - meter_change_probability * static_cast<double>(meters - 1)));

    std::vector<float> scores(states, static_cast<float>(-std::log(static_cast<double>(states))));
    std::vector<float> next(states);
    std::vector<float> arrivals(meters);
    std::vector<std::size_t> came_from(times.size() * meters);  // [beats, meters]
    for (std::size_t beat = 0; beat < times.size(); ++beat) {
        const auto frame = static_cast<std::size_t>(times[beat] * frames_per_second);
        const float downbeat = log_activation(activations.downbeats[frame]);
        const float other_beat = log_activation(activations.other_beats[frame]);
        for (std::size_t to = 0; to < meters; ++to) {
            for (std::size_t from = 0; from < meters; ++from) {
                arrivals[from] = scores[bars[from].last] + (from == to ? stay : change);
            }
            const std::size_t from = first_maximum(arrivals);
            came_from[beat * meters + to] = from;

            // The downbeat weighs as much as the rest of its bar together.
            const Bar bar = bars[to];
            next[bar.first] = arrivals[from] + downbeat * static_cast<float>(bar.last - bar.first);
            for (std::size_t state = bar.first; state < bar.last; ++state) {
                next[state + 1] = scores[state] + other_beat;
            }
        }
        scores.swap(next);
    }

    std::size_t state = first_maximum(scores);
    std::size_t meter = 0;
    while (bars[meter].last < state) {
        ++meter;
    }
    BeatGrid grid(times.size());
    for (std::size_t beat = times.size(); beat-- > 0;) {
        const bool is_downbeat = state == bars[meter].first;
        grid[beat] = {times[beat], is_downbeat, static_cast<std::int64_t>(meter)};
        if (is_downbeat) {
            meter = came_from[beat * meters + meter];
            state = bars[meter].last;
        } else {
            --state;
        }
    }
    return grid;
}

}  // namespace

std::optional<PulseTrain> steadiest_pulse(std::span<const float> beats,
                                          std::span<const float> downbeats,
                                          std::span<const double> tempi) {
    if (beats.empty()) {
        throw ValueError("The beat activation is empty.");
    }
    if (downbeats.size() < beats.size()) {
        throw ValueError("The rhythm model's heads differ in length.");
    }
    const double clearest_downbeat =
        static_cast<double>(first_maximum(downbeats)) / frames_per_second;
    return best_pulse_train(beats, tempi, clearest_downbeat);
}

BeatGrid counted_pulse(const PulseTrain& pulse, const BeatActivations& activations,
                       std::span<const MeterPattern> patterns, double duration) {
    const std::size_t frames = activations.beats.size();
    if (activations.downbeats.size() < frames || activations.other_beats.size() < frames) {
        throw ValueError("The rhythm model's heads differ in length.");
    }
    return count_into_bars(pulse_times(pulse, duration, frames), activations, patterns);
}

BeatGrid constant_beats(const BeatActivations& activations, std::span<const double> tempi,
                        std::span<const MeterPattern> patterns, double duration) {
    const auto pulse = steadiest_pulse(activations.beats, activations.downbeats, tempi);
    if (!pulse) {
        return {};
    }
    return counted_pulse(*pulse, activations, patterns, duration);
}

}  // namespace vorlane::decoding
