#include "audio/shift_ratio.hpp"

#include <cmath>

#include "support/errors.hpp"

namespace vorlane::audio {
namespace {

constexpr int kHighestRate = 4000;
/// The two rates multiplied: about the size of the resampler's table, which stays near 100 MB.
constexpr double kLargestTable = 6e6;

}  // namespace

int nominal_rate(double semitones) {
    // Spelt as torchaudio spells it, so that both truncate to the same source rate.
    const double speed = std::pow(2.0, -semitones / 12);
    int best_rate = 0;
    double best_error = 1;
    for (int rate = 1; rate <= kHighestRate && speed > 0; ++rate) {
        const double source_rate = std::floor(rate / speed);
        if (source_rate > kHighestRate) break;
        if (source_rate * rate > kLargestTable) continue;
        const double error = std::abs(source_rate / rate * speed - 1);
        if (error < best_error) {
            best_rate = rate;
            best_error = error;
        }
    }
    if (best_rate == 0) throw ValueError("The number of semitones is out of range.");
    return best_rate;
}

}  // namespace vorlane::audio
