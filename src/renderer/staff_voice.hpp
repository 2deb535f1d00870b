// Slashes and melody merged into one voice, and that voice grouped into measures.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "renderer/chord_grid.hpp"
#include "renderer/melody_cleanup.hpp"
#include "renderer/score_elements.hpp"
#include "renderer/staff_rows.hpp"

namespace vorlane::renderer {

/// The items of every measure that has any, by bar index.
using MeasureMap = std::map<std::int64_t, std::vector<MeasureItem>>;

/// The rows of the staff: the melody in every bar that it touches, slashes in the others.
std::vector<Row> staff_rows(std::span<const ChordSegment> segments,
                            std::span<const MelodyEvent> melody, std::int64_t beats_per_bar);

std::vector<double> starts_of(std::span<const Row> rows);

/// Groups the rows, each with its lyric, by bar and spells the sung notes for the key.
MeasureMap rows_to_measures(std::vector<Row> rows,
                            std::vector<std::optional<std::string>> row_lyrics,
                            std::int64_t beats_per_bar, std::optional<int> key_fifths,
                            std::optional<std::int64_t> max_measures);

}  // namespace vorlane::renderer
