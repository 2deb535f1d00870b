// Sung notes as printable pieces, and the rests around them.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "renderer/melody_cleanup.hpp"
#include "renderer/staff_rows.hpp"

namespace vorlane::renderer {

/// Cuts a sung note at the bar lines into the longest readable values; a note that starts off the
/// beat is first filled up to the next one. Never empty.
std::vector<double> melody_parts(double duration, double offset_in_bar, std::int64_t beats_per_bar);

/// The slurred pieces of every note. A note is also cut at `chord_beats`, because a chord symbol
/// can only be attached to something that starts on its beat.
std::vector<Row> expand_melody(std::span<const MelodyEvent> melody, std::int64_t beats_per_bar,
                               std::vector<double> chord_beats);

/// The pieces in time order, with rests that fill every bar in which one of them starts.
std::vector<Row> melody_rows(std::vector<Row> pieces, std::int64_t beats_per_bar);

/// Orders rows by their start; rows that start together keep their order.
void sort_by_start(std::vector<Row>& rows);

}  // namespace vorlane::renderer
