// Sung words under the notes.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

namespace vorlane::renderer {

struct LyricEvent {
    double beat;  ///< where the word starts, in beats from the first downbeat
    std::string word;
};

/// For each row, the words that start during it, joined by spaces. A pick-up word joins the first
/// row and a word after the end of the chart joins the last.
std::vector<std::optional<std::string>> assign_lyrics(std::span<const double> row_starts,
                                                      std::vector<LyricEvent> lyrics);

}  // namespace vorlane::renderer
