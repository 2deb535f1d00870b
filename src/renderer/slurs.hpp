// Slurs join the pieces into which one held chord or sung note is cut.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "renderer/staff_rows.hpp"

namespace vorlane::renderer {

/// Slurs `from` to `to`. The prefix and the index of `from` make the slur's id unique in a score.
void join_with_slur(Row& from, Row& to, std::string_view id_prefix, std::size_t index,
                    std::int64_t beats_per_bar);

}  // namespace vorlane::renderer
