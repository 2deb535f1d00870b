#include "decoding/chord_path.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <limits>
#include <span>
#include <string>

#include "decoding/first_maximum.hpp"
#include "support/errors.hpp"

namespace vorlane::decoding {
namespace {

bool has_nan(std::span<const float> values) {
    return std::any_of(values.begin(), values.end(), [](float value) { return std::isnan(value); });
}

/// One Viterbi step, forwards and backwards.
///
/// The forward pass keeps only the best total of each class, not where it came from. A maximum
/// does not depend on the order of its candidates, so the loop can run along the next classes,
/// in vector registers. Ties are settled on the way back, for the one class on the path.
class ChordChanges {
public:
    ChordChanges(MatrixView<const float> transitions, float weight)
        : scores_(transitions.rows, transitions.columns),
          best_change_(transitions.rows, -std::numeric_limits<float>::infinity()) {
        for (std::size_t from = 0; from < scores_.rows; ++from) {
            for (std::size_t to = 0; to < scores_.columns; ++to) {
                scores_(from, to) = transitions(from, to) * weight;
                if (to != from) {
                    best_change_[from] = std::max(best_change_[from], scores_(from, to));
                }
            }
        }
        if (has_nan(scores_.values)) {
            throw ValueError("The weighted chord transitions contain NaN.");
        }
    }

    /// Sets each of `arrivals` to the best of `totals` plus the transition into that class.
    void advance(std::span<const float> totals, std::span<float> arrivals) {
        const std::size_t classes = totals.size();

        // Every class can be reached by holding it or by changing from the leading chord.
        const std::size_t leader = first_maximum(totals);
        for (std::size_t to = 0; to < classes; ++to) {
            arrivals[to] =
                std::max(totals[to] + scores_(to, to), totals[leader] + scores_(leader, to));
        }

        // Rounded addition is monotonic, so a chord whose best change does not beat the worst of
        // those arrivals improves none of them.
        const float worst_arrival = *std::min_element(arrivals.begin(), arrivals.end());
        contenders_.clear();
        for (std::size_t from = 0; from < classes; ++from) {
            if (totals[from] + best_change_[from] > worst_arrival) {
                contenders_.push_back(from);
            }
        }

        // Several contenders share one pass over the arrivals; trying the leader again is harmless.
        while (contenders_.size() % contenders_per_pass != 0) {
            contenders_.push_back(leader);
        }
        for (std::size_t first = 0; first < contenders_.size(); first += contenders_per_pass) {
            std::array<float, contenders_per_pass> total;
            std::array<const float*, contenders_per_pass> change;
            for (std::size_t k = 0; k < contenders_per_pass; ++k) {
                total[k] = totals[contenders_[first + k]];
                change[k] = scores_.row(contenders_[first + k]).data();
            }
            for (std::size_t to = 0; to < classes; ++to) {
                float best = arrivals[to];
                for (std::size_t k = 0; k < contenders_per_pass; ++k) {
                    const float arrival = total[k] + change[k][to];
                    best = best > arrival ? best : arrival;
                }
                arrivals[to] = best;
            }
        }
    }

    /// The lowest class from which `to` gets its best arrival.
    [[nodiscard]] std::size_t origin(std::span<const float> totals, std::size_t to) const {
        std::size_t best = 0;
        for (std::size_t from = 1; from < totals.size(); ++from) {
            if (totals[from] + scores_(from, to) > totals[best] + scores_(best, to)) {
                best = from;
            }
        }
        return best;
    }

private:
    static constexpr std::size_t contenders_per_pass = 8;

    Matrix<float> scores_;            ///< [earlier class, next class], weighted
    std::vector<float> best_change_;  ///< [earlier class], its best score into another class
    std::vector<std::size_t> contenders_;
};

}  // namespace

std::vector<std::int32_t> chord_path(MatrixView<const float> scores,
                                     MatrixView<const float> transitions, float transition_weight) {
    const std::size_t positions = scores.rows;
    const std::size_t classes = scores.columns;
    if (positions == 0) {
        return {};
    }
    if (classes == 0) {
        throw ValueError("The chord scores have no classes.");
    }
    if (transitions.rows != classes || transitions.columns != classes) {
        throw ValueError("The chord transitions must be a square matrix of " +
                         std::to_string(classes) + " classes.");
    }
    if (has_nan(scores.values())) {
        throw ValueError("The chord scores contain NaN.");
    }
    ChordChanges changes(transitions, transition_weight);

    Matrix<float> totals(positions, classes);
    std::copy_n(scores.data, classes, totals.values.begin());
    for (std::size_t position = 1; position < positions; ++position) {
        changes.advance(totals.row(position - 1), totals.row(position));
        for (std::size_t chord = 0; chord < classes; ++chord) {
            totals(position, chord) += scores(position, chord);
        }
    }

    std::vector<std::int32_t> path(positions);
    std::size_t chord = first_maximum(totals.row(positions - 1));
    path.back() = static_cast<std::int32_t>(chord);
    for (std::size_t position = positions - 1; position-- > 0;) {
        chord = changes.origin(totals.row(position), chord);
        path[position] = static_cast<std::int32_t>(chord);
    }
    return path;
}

}  // namespace vorlane::decoding
