/*
 * Sorts the words by beat, then gives each to the row that is sounding when it starts, so one pass
 * joins every row's words in sung order.
 */
#include "renderer/lyrics.hpp"

#include <algorithm>
#include <tuple>

#include "renderer/beats.hpp"

namespace vorlane::renderer {

std::vector<std::optional<std::string>> assign_lyrics(std::span<const double> row_starts,
                                                      std::vector<LyricEvent> lyrics) {
    // A NaN would break the strict ordering that std::sort relies on.
    for (const LyricEvent& lyric : lyrics) require_finite(lyric.beat, "a word");
    std::sort(lyrics.begin(), lyrics.end(), [](const LyricEvent& a, const LyricEvent& b) {
        return std::tie(a.beat, a.word) < std::tie(b.beat, b.word);
    });

    std::vector<std::optional<std::string>> texts(row_starts.size());
    for (LyricEvent& lyric : lyrics) {
        // A pick-up at beat -1 is looked up as beat 0.
        const std::ptrdiff_t row = last_at_or_before(row_starts, std::max(0.0, lyric.beat));
        if (row < 0) continue;
        if (auto& text = texts[static_cast<std::size_t>(row)]) {
            text->append(" ").append(lyric.word);
        } else {
            text = std::move(lyric.word);
        }
    }
    return texts;
}

}  // namespace vorlane::renderer
