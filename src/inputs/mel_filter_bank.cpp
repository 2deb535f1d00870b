/*
 * Builds triangular filters spaced evenly on the mel scale and applies them to a power spectrum.
 * Band edges are laid out in mels, converted to Hz, and then turned into weights for the bins
 * between them. Each filter stores only its own run of bins with the index of the first, so
 * applying one costs no more than its width.
 */
#include "inputs/mel_filter_bank.hpp"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "inputs/rhythm_model.hpp"

namespace vorlane::inputs {
namespace {

using namespace rhythm_model;

// The mel scale is linear below the knee and logarithmic above it.
constexpr double knee_hz = 1000;
// Both branches meet at the knee, as 1000 Hz / (200 / 3) is 15 mels; changing one of these
// constants alone would break the scale there.
constexpr double knee_mel = 15;
constexpr double hz_per_mel = 200.0 / 3;
// Above the knee, 27 mels multiply the frequency by 6.4, so 42 mels are 6400 Hz.
const double log_step_per_mel = std::log(6.4) / 27;

constexpr double hz_per_bin = sample_rate / fft_size;

double hz_to_mel(double hz) {
    return hz < knee_hz ? hz / hz_per_mel : knee_mel + std::log(hz / knee_hz) / log_step_per_mel;
}

double mel_to_hz(double mel) {
    return mel < knee_mel ? mel * hz_per_mel
                          : knee_hz * std::exp((mel - knee_mel) * log_step_per_mel);
}

MelBand triangle(double low_hz, double centre_hz, double high_hz) {
    // With this height the triangle has an area of 1 over its width in Hz, so wide high bands do
    // not outweigh narrow low ones.
    const double height = 2 / (high_hz - low_hz);
    MelBand band;
    // Keeps the bins inside the edges: edges at 2.4 and 5.7 bins give bins 3 to 5. If no bin falls
    // between the edges, the weights stay empty and the energy is 0.
    band.first_bin = static_cast<std::size_t>(low_hz / hz_per_bin) + 1;
    const auto last_bin = static_cast<std::size_t>(high_hz / hz_per_bin);
    for (std::size_t bin = band.first_bin; bin <= last_bin; ++bin) {
        const double hz = static_cast<double>(bin) * hz_per_bin;
        const double rising = (hz - low_hz) / (centre_hz - low_hz);
        const double falling = (high_hz - hz) / (high_hz - centre_hz);
        band.weights.push_back(static_cast<float>(std::min(rising, falling) * height));
    }
    return band;
}

}  // namespace

float MelBand::energy(std::span<const float> power) const {
    // The power spectrum must reach at least first_bin plus the number of weights, since only the
    // weights bound the sum.
    return std::inner_product(weights.begin(), weights.end(), power.subspan(first_bin).begin(),
                              0.0F);
}

std::vector<MelBand> mel_filter_bank() {
    const double lowest_mel = hz_to_mel(lowest_hz);
    // Each band needs a low edge, a centre and a high edge, so the bands take mel_bands + 2 points
    // with mel_bands + 1 gaps. Neighbours overlap: one band's centre is the next one's low edge.
    const double spacing = (hz_to_mel(highest_hz) - lowest_mel) / (mel_bands + 1);
    const auto grid_hz = [&](std::size_t point) {
        return mel_to_hz(lowest_mel + static_cast<double>(point) * spacing);
    };
    std::vector<MelBand> bands;
    bands.reserve(mel_bands);
    for (std::size_t band = 0; band < mel_bands; ++band) {
        bands.push_back(triangle(grid_hz(band), grid_hz(band + 1), grid_hz(band + 2)));
    }
    return bands;
}

}  // namespace vorlane::inputs
