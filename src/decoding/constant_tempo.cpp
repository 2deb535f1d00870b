#include "decoding/constant_tempo.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <numeric>
#include <utility>

namespace vorlane::decoding {
namespace {

constexpr int fastest_bpm = 250;
constexpr std::size_t peaks_per_estimate = 3;
constexpr double range_radius_bpm = 3.0;
constexpr double candidate_step_bpm = 0.1;

/// Counts tempi by whole bpm. Bin 0 takes whatever is no tempo, and is never a peak.
class TempoHistogram {
public:
    void add(float bpm) {
        // Rounds up a tempo that falls less than 0.4 % short of a whole number.
        const float scaled = bpm * 1.004F;
        const bool is_tempo = std::isfinite(bpm) && bpm > 0;
        ++counts_[is_tempo ? static_cast<std::size_t>(std::min<float>(scaled, fastest_bpm)) : 0];
    }

    /// The fullest bins, empty ones included; the faster tempo first on equal counts.
    [[nodiscard]] std::array<int, peaks_per_estimate> peaks() const {
        std::array<int, fastest_bpm> bins{};
        std::iota(bins.begin(), bins.end(), 1);
        std::array<int, peaks_per_estimate> fullest{};
        std::partial_sort_copy(
            bins.begin(), bins.end(), fullest.begin(), fullest.end(),
            [this](int a, int b) { return std::pair(counts_[a], a) > std::pair(counts_[b], b); });
        return fullest;
    }

private:
    std::array<std::size_t, fastest_bpm + 1> counts_{};
};

/// In bpm, both ends included.
struct TempoRange {
    double low;
    double high;
};

/// Each peak widens the first range that it touches, or opens a new one. Ranges that grow into
/// each other stay apart.
void add_peak_ranges(const TempoHistogram& histogram, std::vector<TempoRange>& ranges) {
    for (const int peak : histogram.peaks()) {
        const TempoRange around{peak - range_radius_bpm, peak + range_radius_bpm};
        const auto touched = std::find_if(ranges.begin(), ranges.end(), [&](TempoRange range) {
            return range.low <= around.high && around.low <= range.high;
        });
        if (touched == ranges.end()) {
            ranges.push_back(around);
        } else {
            *touched = {std::min(touched->low, around.low), std::max(touched->high, around.high)};
        }
    }
}

}  // namespace

std::vector<double> constant_tempi(std::span<const std::int32_t> tempo_classes,
                                   std::span<const double> beat_times) {
    std::vector<TempoRange> ranges;

    TempoHistogram modelled;
    for (const std::int32_t tempo_class : tempo_classes) {
        modelled.add(static_cast<float>(tempo_class));
    }
    add_peak_ranges(modelled, ranges);

    if (beat_times.size() >= 2) {
        TempoHistogram played;
        for (std::size_t i = 1; i < beat_times.size(); ++i) {
            const double interval = beat_times[i] - beat_times[i - 1];
            played.add(interval > 0 ? static_cast<float>(60.0 / interval) : 0.0F);
        }
        add_peak_ranges(played, ranges);
    }

    std::vector<double> tempi;
    for (const TempoRange& range : ranges) {
        // A running sum on purpose: its rounding is part of every tempo that has been published.
        for (double bpm = range.low; bpm <= range.high; bpm += candidate_step_bpm) {
            if (bpm > 0) {
                tempi.push_back(bpm);
            }
        }
    }
    return tempi;
}

}  // namespace vorlane::decoding
