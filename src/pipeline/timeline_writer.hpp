// Writes the chord timeline that the renderer and the bass merge read: the key, then one row for
// each chord change.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>

namespace vorlane::pipeline {

/// Gives the label of a chord class, spelled for the song's key.
using ChordNamer = std::function<std::string(std::int64_t chord_class)>;

/// Rows such as "01:15.50  Am", the first of them carrying `key` at time zero.
/// `times` (seconds, not negative) and `chord_classes` hold one entry for each segment.
std::string chord_timeline(const std::string& key, std::span<const double> times,
                           std::span<const std::int64_t> chord_classes, const ChordNamer& name);

}  // namespace vorlane::pipeline
