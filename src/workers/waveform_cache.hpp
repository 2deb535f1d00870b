// The waveforms of a song's tracks, kept on disk for as long as their files do not change.
#pragma once

#include <cstddef>
#include <optional>
#include <span>

#include "python/paths.hpp"

namespace vorlane::workers {

struct Track {
    nb::object id;
    nb::object file;  ///< text or a path, reported back as it was given
};

/// A cache path as the caller gives it: None for no cache.
inline std::optional<python::Path> optional_path(nb::handle path) {
    if (path.is_none()) return std::nullopt;
    return python::Path(path);
}

/// One {"id", "file", "peaks", "duration"} for each track. A cache that cannot be read, trusted or
/// written costs time and is never a failure.
nb::list waveform_tracks(std::span<const Track> tracks, const std::optional<python::Path>& cache,
                         std::size_t bins);

}  // namespace vorlane::workers
