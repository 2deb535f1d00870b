// The rhythm slashes under the chord symbols.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "renderer/chord_grid.hpp"
#include "renderer/staff_rows.hpp"

namespace vorlane::renderer {

/// Cuts a length that starts at `offset` into pieces that never cross a beat. Never empty.
std::vector<double> duration_parts(double beats, double offset);

/// One slash for each piece of each segment; a short piece is slurred to the next of its chord.
std::vector<Row> expand_notes(std::span<const ChordSegment> segments, std::int64_t beats_per_bar);

}  // namespace vorlane::renderer
