/*
 * Describes a slur between two rows by the distance from each end to the other. `join_with_slur`
 * counts the bar lines crossed, turns the remaining distance into a fraction of a whole note, and
 * stores it in `from` and, with the signs reversed, in `to`.
 */
#include "renderer/slurs.hpp"

#include <cmath>
#include <limits>
#include <numeric>

#include "renderer/beats.hpp"
#include "support/numbers.hpp"

namespace vorlane::renderer {
namespace {

constexpr std::int64_t beats_per_whole_note = 4;
constexpr std::int64_t finest_beat_division = 16;

/// The closest fraction of a beat that notation can express; the simpler one at a tie.
Fraction nearest_division(double beats) {
    Fraction best;
    double least_error = std::numeric_limits<double>::infinity();
    for (std::int64_t division = 1; division <= finest_beat_division; ++division) {
        const auto scale = static_cast<double>(division);
        const std::int64_t count = round_even(beats * scale);
        const double error = std::abs(beats - static_cast<double>(count) / scale);
        // Divisions are tried from coarse to fine, so the strict comparison keeps 1/2 and not 2/4.
        // A distance of 0.33 becomes 1/3.
        if (error < least_error) {
            least_error = error;
            best = {count, division};
        }
    }
    return best;
}

Fraction lowest_terms(std::int64_t numerator, std::int64_t denominator) {
    // A numerator of 0 gives 0/1.
    const std::int64_t common = std::gcd(numerator, denominator);
    return {numerator / common, denominator / common};
}

}  // namespace

void join_with_slur(Row& from, Row& to, std::string_view id_prefix, std::size_t index,
                    std::int64_t beats_per_bar) {
    const std::int64_t measures =
        bar_index(to.start, beats_per_bar) - bar_index(from.start, beats_per_bar);
    const Fraction distance = nearest_division(to.start - from.start);
    // From 3.5 to 4.0 in 4/4 the distance is 1/2 and one measure is crossed: 1 - 1 * 4 * 2 = -7
    // over 2 * 4 = 8.
    const Fraction offset =
        lowest_terms(distance.numerator - measures * beats_per_bar * distance.denominator,
                     distance.denominator * beats_per_whole_note);

    from.slurs.next = SpannerLocation{measures, offset};
    to.slurs.prev = SpannerLocation{-measures, {-offset.numerator, offset.denominator}};
    // Index 0 and start 3.5 with the prefix vl give vl0_350.
    from.slurs.id = std::string(id_prefix) + std::to_string(index) + "_" +
                    std::to_string(round_even(from.start * 100.0));
}

}  // namespace vorlane::renderer
