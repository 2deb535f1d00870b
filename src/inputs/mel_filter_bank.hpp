// The triangular filters that gather the bins of a spectrum into the rhythm model's mel bands.
#pragma once

#include <cstddef>
#include <span>
#include <vector>

namespace vorlane::inputs {

/// A triangle of unit area over frequency. It spans 2 to 43 bins, and only those are kept.
struct MelBand {
    std::size_t first_bin = 0;
    std::vector<float> weights;

    /// `power` is [fft_size / 2], from 0 Hz up.
    [[nodiscard]] float energy(std::span<const float> power) const;
};

/// [mel_bands], lowest first. Each band reaches from the centre below it to the centre above.
std::vector<MelBand> mel_filter_bank();

}  // namespace vorlane::inputs
