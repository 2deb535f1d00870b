// The tempi worth trying when the whole song is assumed to keep one tempo.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace vorlane::decoding {

/// Every tenth of a bpm near the commonest tempi of two estimates: the model's and the tracker's.
/// The order matters, since the grid search keeps the first of equally good tempi.
///
/// @param tempo_classes  [frames], the model's best tempo class; a class is a tempo in bpm
/// @param beat_times     seconds of the tracked beats, in time order
/// @return  beats per minute, each in (0, 253]; never empty
std::vector<double> constant_tempi(std::span<const std::int32_t> tempo_classes,
                                   std::span<const double> beat_times);

}  // namespace vorlane::decoding
