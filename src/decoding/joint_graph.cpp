/*
 * Builds the states and transitions of the rhythm model from a range of beat lengths and a list of
 * meters. The size check runs first, because the loops that follow allocate in proportion to its
 * estimate. Each beat then appends its run of states and registers its first and last state with
 * the lines it enters and leaves by. Weights are computed once the lengths are known, per pattern
 * for its beat lines and across patterns for the shared bar line.
 */
#include "decoding/joint_graph.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "support/errors.hpp"
#include "support/numbers.hpp"

namespace vorlane::decoding {
namespace {

constexpr int shortest_beat = 8;  // frames
constexpr int onset_frames = 3;   // at the start of a beat, in which it is heard
constexpr int shortest_note = 32;
constexpr double tempo_stiffness = 100;
constexpr double least_closeness = 1e-20;  // keeps even a jump to double time possible

// The halving is integer division and the floor comes last: a minimum of 20 gives 10 in
// eighth-note meters, while 14 gives 7, raised to 8.
int lowest_interval(int minimum, MeterPattern pattern) {
    return std::max(pattern.denominator == 8 ? minimum / 2 : minimum, shortest_beat);
}

/// Refuses what the state table cannot hold, before any memory is asked for.
void check_size(int minimum, int maximum, std::span<const MeterPattern> patterns) {
    constexpr int max_field = std::numeric_limits<std::int16_t>::max();
    constexpr double max_entries = 1e8;  // all eleven meters at every tempo come to 5e6
    double entries = 0;
    double bar_ends = 0;
    for (const MeterPattern pattern : patterns) {
        // joint_graph() sizes a vector with numerator - 1, which would wrap to a huge count for
        // zero.
        if (pattern.numerator < 1) throw IndexError("A bar needs at least one beat.");
        if (pattern.denominator < 1 || pattern.denominator > shortest_note) {
            throw ValueError("A meter's denominator must lie between 1 and 32.");
        }
        // Beat lengths from 20 to 50 make 31 tempi. A range with no length in it counts as zero,
        // not as a negative size.
        const double tempi = std::max(1.0 + maximum - lowest_interval(minimum, pattern), 0.0);
        constexpr double empty_group = sizeof(TransitionGroup);
        // Per beat and tempo, at most `maximum` states and one row of weights. The bar line joins
        // the tempi of different patterns, so its square is added after the loop.
        entries += pattern.numerator * (tempi * (maximum + tempi) + empty_group);
        bar_ends += tempi;
    }
    // Interval and pattern index are later cast to 16 bits, which would corrupt larger values.
    if (maximum > max_field || std::ssize(patterns) > max_field ||
        entries + bar_ends * bar_ends > max_entries) {
        throw ValueError("The rhythm graph is too large.");
    }
}

/// Log probabilities of going from each beat length to each other one; a row sums to 1.
Matrix<float> tempo_change_weights(std::span<const double> lengths) {
    const auto likeness = [](double a, double b) {
        return std::exp(-tempo_stiffness * std::abs(a / b - 1));
    };
    Matrix<float> weights(lengths.size(), lengths.size());
    std::vector<double> closeness(lengths.size());
    for (std::size_t from = 0; from < lengths.size(); ++from) {
        for (std::size_t to = 0; to < lengths.size(); ++to) {
            const double a = lengths[from];
            const double b = lengths[to];
            // The ratio is not symmetric, so both directions are averaged. From 10 to 20 frames
            // that is about 1e-22, which the floor lifts to 1e-20 and so keeps the logarithm
            // finite.
            closeness[to] = std::max(0.5 * (likeness(a, b) + likeness(b, a)), least_closeness);
        }
        const double total = pairwise_sum<double>(closeness);
        for (std::size_t to = 0; to < lengths.size(); ++to) {
            weights(from, to) = static_cast<float>(std::log(closeness[to] / total));
        }
    }
    return weights;
}

}  // namespace

JointGraph joint_graph(int minimum, int maximum, std::span<const MeterPattern> patterns) {
    check_size(minimum, maximum, patterns);
    JointGraph graph;
    TransitionGroup bar_line;
    std::vector<double> bar_line_lengths;  // scaled by note value, to compare across meters

    for (std::size_t index = 0; index < patterns.size(); ++index) {
        const MeterPattern pattern = patterns[index];
        std::vector<TransitionGroup> beat_lines(pattern.numerator - 1);
        std::vector<double> lengths;
        for (int interval = lowest_interval(minimum, pattern); interval <= maximum; ++interval) {
            for (int beat = 0; beat < pattern.numerator; ++beat) {
                const auto start = static_cast<std::int32_t>(graph.states.size());
                // In a bar of four, beat 0 enters by the bar line and leaves by beat_lines[0], and
                // beat 3 leaves by the bar line. A one-beat bar uses the bar line for both.
                TransitionGroup& entry = beat == 0 ? bar_line : beat_lines[beat - 1];
                TransitionGroup& exit = beat == pattern.numerator - 1 ? bar_line : beat_lines[beat];
                // Both lists grow in interval order, the order of `lengths`, so row and column i
                // of the weights mean the same tempo.
                entry.destinations.push_back(start);
                exit.sources.push_back(start + interval - 1);
                const Label onset = beat == 0 ? downbeat : other_beat;
                for (int phase = 0; phase < interval; ++phase) {
                    graph.states.push_back({phase < onset_frames ? onset : no_beat,
                                            static_cast<std::int16_t>(interval),
                                            static_cast<std::int16_t>(index)});
                }
            }
            lengths.push_back(interval);
            // An eighth-note beat of 25 frames becomes 12, the same length as a quarter-note beat
            // of 12.
            bar_line_lengths.push_back(std::trunc(interval * 4.0 / pattern.denominator));
        }
        const Matrix<float> weights = tempo_change_weights(lengths);
        for (TransitionGroup& beat_line : beat_lines) {
            beat_line.weights = weights;
            graph.groups.push_back(std::move(beat_line));
        }
    }
    bar_line.weights = tempo_change_weights(bar_line_lengths);
    graph.groups.push_back(std::move(bar_line));
    return graph;
}

}  // namespace vorlane::decoding
