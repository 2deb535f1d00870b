// Inside a beat a path has no choices, so the score of any state is the score of its beat's start,
// some frames ago, plus the observations since. Only beat starts are therefore recorded; any other
// score is replayed from them, with the additions of the frame-by-frame recurrence in the same
// order, and so to the same bit. Two savings follow:
//
//  - A beat that ends in the next few frames has already begun, so those frames do not depend on
//    each other and are worked side by side, one to a vector lane.
//  - The forward pass needs bare maxima only. Which source won is asked once a beat, by the
//    backtrack, which replays the same numbers and so meets the same ties.
#include "decoding/joint_recurrence.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstring>
#include <limits>

// GCC unrolls a short loop whole before it looks for vectors, and then finds none.
#if defined(__GNUC__) && !defined(__clang__)
#define LANE_LOOP _Pragma("GCC unroll 4")
#else
#define LANE_LOOP
#endif

namespace vorlane::decoding {
namespace {

using std::size_t;

constexpr float impossible = -std::numeric_limits<float>::infinity();

/// Sources whose scores are held on the stack at a time.
constexpr size_t batch_size = 256;

/// One score for each of `Width` successive frames.
template <size_t Width>
using Lanes = std::array<float, Width>;

class Recurrence {
public:
    Recurrence(const PackedGraphView& graph, std::span<const float> observations, float start_score,
               JointWorkspace workspace)
        : graph_(graph),
          observations_(observations),
          frames_(observations.size() / label_count),
          start_score_(start_score),
          memory_(workspace) {
        std::uint32_t phase = 0;
        for (size_t state = 0; state < graph.labels.size(); ++state) {
            phase = graph.lookup[state] >= 0 ? 0 : phase + 1;
            memory_.phases[state] = std::bit_cast<float>(phase);
            if (graph.labels[state] != 0)
                labelled_phases_ = std::max<size_t>(labelled_phases_, phase);
        }
        for (const size_t source : graph.sources) {
            shortest_beat_ = std::min(shortest_beat_, phase_of(source) + 1);
            longest_beat_ = std::max(longest_beat_, phase_of(source) + 1);
        }
    }

    /// Records the beat starts from `frame` on, `Width` frames at a time, as far as the graph and
    /// the song allow. Returns the first frame that is left.
    template <size_t Width>
    size_t advance(size_t frame) {
        if (Width > shortest_beat_ || longest_beat_ - 1 + Width > memory_.recent.size())
            return frame;
        for (; frame + Width <= frames_; frame += Width) {
            const size_t oldest = frame - std::min(frame, longest_beat_ - 1);
            for (size_t t = oldest; t < frame + Width; ++t) {
                memory_.recent[t - oldest] = observations_[t * label_count];
            }
            for (size_t g = 0; g < graph_.group_count(); ++g) {
                enter_beats<Width>(graph_.group(g), frame, &memory_.recent[frame - oldest]);
            }
        }
        return frame;
    }

    size_t best_last_state() const {
        return first_maximum(graph_.labels.size(),
                             [&](size_t state) { return score_before(state, frames_); });
    }

    /// The state before `frame` on the best path that is in `state` at `frame`.
    size_t predecessor(size_t state, size_t frame) const {
        const std::int32_t column = graph_.lookup[state];
        if (column < 0) return state - 1;
        const auto offsets = graph_.destination_offsets;
        const size_t g =
            std::upper_bound(offsets.begin(), offsets.end(), column) - offsets.begin() - 1;
        const PackedGroup group = graph_.group(g);
        const float* weights = group.weights_into(column - offsets[g]);
        return group.sources[first_maximum(group.sources.size(), [&](size_t i) {
            return (score_before(group.sources[i], frame) + observation(state, frame)) + weights[i];
        })];
    }

private:
    template <class Score>
    static size_t first_maximum(size_t count, Score score_of) {
        size_t winner = 0;
        float best = impossible;
        for (size_t i = 0; i < count; ++i) {
            if (const float score = score_of(i); score > best) {
                best = score;
                winner = i;
            }
        }
        return winner;
    }

    /// Frames since the start of the state's beat.
    size_t phase_of(size_t state) const {
        return std::bit_cast<std::uint32_t>(memory_.phases[state]);
    }

    float observation(size_t state, size_t frame) const {
        return observations_[frame * label_count + graph_.labels[state]];
    }

    /// A beat start's scores from `frame` on, as bit patterns.
    std::int32_t* history(size_t start, size_t frame) const {
        return &memory_.history[graph_.lookup[start] * frames_ + frame];
    }

    /// The score that `state` has on entering `frame`.
    float score_before(size_t state, size_t frame) const {
        const size_t steps = std::min(phase_of(state), frame);
        const size_t origin = state - steps;
        const size_t since = frame - steps;
        float score = since == 0 ? start_score_ : std::bit_cast<float>(*history(origin, since - 1));
        for (size_t step = 0; step < steps; ++step) {
            score += observation(origin + step + 1, since + step);
        }
        return score;
    }

    /// score_before() for `Width` frames. `no_beat` points at the first one's "no beat"
    /// observation, with those of the frames around it on either side.
    template <size_t Width>
    Lanes<Width> scores_before(size_t state, size_t frame, const float* no_beat) const {
        Lanes<Width> scores;
        const size_t steps = phase_of(state);
        if (frame <= steps) {
            for (size_t k = 0; k < Width; ++k) scores[k] = score_before(state, frame + k);
            return scores;
        }
        const size_t origin = state - steps;
        const size_t since = frame - steps;
        const size_t labelled = std::min(steps, labelled_phases_);
        const std::int32_t* starts = history(origin, since - 1);
        for (size_t k = 0; k < Width; ++k) scores[k] = std::bit_cast<float>(starts[k]);
        for (size_t step = 0; step < labelled; ++step) {
            for (size_t k = 0; k < Width; ++k) {
                scores[k] += observation(origin + step + 1, since + step + k);
            }
        }
        for (const float* observed = no_beat - (steps - labelled); observed < no_beat; ++observed) {
            LANE_LOOP
            for (size_t k = 0; k < Width; ++k) scores[k] += observed[k];
        }
        return scores;
    }

    /// Records the scores of the group's destinations for `Width` frames.
    template <size_t Width>
    void enter_beats(const PackedGroup& group, size_t frame, const float* no_beat) {
        std::array<Lanes<Width>, batch_size> arrivals;
        for (size_t first = 0; first < group.sources.size(); first += batch_size) {
            const size_t count = std::min(batch_size, group.sources.size() - first);
            std::int32_t label = -1;
            for (size_t j = 0; j < group.destinations.size(); ++j) {
                const size_t start = group.destinations[j];
                // The beat starts of a group share their label, and with it these sums.
                if (graph_.labels[start] != label) {
                    label = graph_.labels[start];
                    Lanes<Width> observed;
                    for (size_t k = 0; k < Width; ++k) observed[k] = observation(start, frame + k);
                    for (size_t i = 0; i < count; ++i) {
                        arrivals[i] =
                            scores_before<Width>(group.sources[first + i], frame, no_beat);
                        for (size_t k = 0; k < Width; ++k) arrivals[i][k] += observed[k];
                    }
                }
                std::int32_t* record = history(start, frame);
                Lanes<Width> best;
                best.fill(impossible);
                if (first > 0) std::memcpy(best.data(), record, sizeof best);
                const float* weights = group.weights_into(j) + first;
                for (size_t i = 0; i < count; ++i) {
                    LANE_LOOP
                    for (size_t k = 0; k < Width; ++k) {
                        const float score = arrivals[i][k] + weights[i];
                        best[k] = best[k] > score ? best[k] : score;
                    }
                }
                std::memcpy(record, best.data(), sizeof best);
            }
        }
    }

    const PackedGraphView& graph_;
    std::span<const float> observations_;
    size_t frames_;
    float start_score_;
    JointWorkspace memory_;
    size_t labelled_phases_ = 0;  ///< past this phase every state is "no beat"
    size_t shortest_beat_ = std::numeric_limits<size_t>::max();  ///< frames
    size_t longest_beat_ = 0;                                    ///< frames
};

}  // namespace

void best_joint_path(const PackedGraphView& graph, std::span<const float> observations,
                     float start_score, JointWorkspace workspace,
                     std::span<std::int32_t> path) noexcept {
    Recurrence recurrence(graph, observations, start_score, workspace);
    size_t frame = recurrence.advance<16>(0);
    frame = recurrence.advance<8>(frame);
    frame = recurrence.advance<1>(frame);

    size_t state = recurrence.best_last_state();
    while (frame-- > 0) {
        path[frame] = static_cast<std::int32_t>(state);
        state = recurrence.predecessor(state, frame);
    }
}

}  // namespace vorlane::decoding
