// The waveform of a track: the loudest sample of each of its bins.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace vorlane::workers {

inline constexpr std::size_t kDefaultBins = 32000;

/// Folds a stream of audio into the loudest absolute sample of each bin, over all channels.
/// Bins are equally wide, except that the last takes every frame that is left.
class PeakEnvelope {
public:
    /// `bins` is at least 1. `expected_frames` sets the bin width; more or fewer may arrive.
    PeakEnvelope(std::size_t bins, std::uint64_t expected_frames);

    /// Takes the next frames, interleaved. Throws on a sample that is not finite.
    void accumulate(std::span<const float> samples, std::size_t channels);
    /// The same for 16-bit PCM, whose full scale is 32768.
    void accumulate(std::span<const std::int16_t> samples, std::size_t channels);

    /// One level for each bin, the loudest scaled to 1, rounded to five decimals.
    std::vector<float> normalised_levels() const;

private:
    template <typename Sample>
    void fold(std::span<const Sample> samples, std::size_t channels);

    std::vector<float> levels_;
    std::uint64_t frames_per_bin_;
    std::uint64_t next_frame_ = 0;
};

}  // namespace vorlane::workers
