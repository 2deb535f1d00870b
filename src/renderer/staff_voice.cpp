/*
 * Builds the staff's single voice from chord slashes and melody, then sorts it into bars. Slashes
 * are laid out for the whole chart first; bars in which a melody piece starts lose theirs, and the
 * chord symbols that stood there move to the rows that replace them. The merged rows must be back
 * in time order before those symbols are placed. Grouping is a separate, later step that takes the
 * rows by value and moves their contents into the measures.
 */
#include "renderer/staff_voice.hpp"

#include <algorithm>
#include <set>
#include <utility>

#include "renderer/beats.hpp"
#include "renderer/melody_notation.hpp"
#include "renderer/slash_notes.hpp"

namespace vorlane::renderer {
namespace {

// A label may be present but empty; it then gives neither an announcement beat nor a symbol.
bool is_printed(const std::optional<std::string>& label) {
    return label && !label->empty();
}

std::vector<double> announcement_beats(std::span<const ChordSegment> segments) {
    std::vector<double> beats;
    for (const ChordSegment& segment : segments) {
        if (is_printed(segment.label)) beats.push_back(segment.start);
    }
    return beats;
}

/// Removes the slashes of the sung bars and returns the chord symbols that stood on them.
std::vector<ChordEvent> clear_sung_bars(std::vector<Row>& slashes, std::span<const Row> melody,
                                        std::int64_t beats_per_bar) {
    // A bar counts as sung when a piece starts in it; a piece that merely sounds on into a bar
    // does not mark it.
    std::set<std::int64_t> sung_bars;
    for (const Row& piece : melody) sung_bars.insert(bar_index(piece.start, beats_per_bar));
    const auto is_sung = [&](const Row& row) {
        return sung_bars.contains(bar_index(row.start, beats_per_bar));
    };

    std::vector<ChordEvent> symbols;
    for (std::size_t i = 0; i < slashes.size(); ++i) {
        const Row& slash = slashes[i];
        if (!is_sung(slash)) continue;
        if (is_printed(slash.chord)) symbols.push_back({slash.start, *slash.chord});
        // No slur may point at a slash that is gone.
        if (i > 0) {
            slashes[i - 1].slurs.next.reset();
            slashes[i - 1].slurs.id.reset();
        }
        if (i + 1 < slashes.size()) slashes[i + 1].slurs.prev.reset();
    }
    std::erase_if(slashes, is_sung);
    return symbols;
}

/// Puts each symbol on the row that sounds at its beat, unless that row has one already.
void attach_symbols(std::span<Row> rows, std::span<const ChordEvent> symbols) {
    const std::vector<double> starts = starts_of(rows);
    for (const ChordEvent& symbol : symbols) {
        // The row may have started before the symbol's beat. When two symbols fall on one row, the
        // first in the list stays and the other is dropped.
        const std::ptrdiff_t index = last_at_or_before(starts, symbol.beat);
        if (index < 0) continue;
        Row& row = rows[static_cast<std::size_t>(index)];
        if (!row.chord) row.chord = symbol.chord;
    }
}

}  // namespace

std::vector<Row> staff_rows(std::span<const ChordSegment> segments,
                            std::span<const MelodyEvent> melody, std::int64_t beats_per_bar) {
    std::vector<Row> rows = expand_notes(segments, beats_per_bar);
    if (melody.empty()) return rows;

    std::vector<Row> pieces = expand_melody(melody, beats_per_bar, announcement_beats(segments));
    // This must come before the pieces are moved from in the next step, as their starts decide
    // which bars to clear.
    const std::vector<ChordEvent> symbols = clear_sung_bars(rows, pieces, beats_per_bar);
    for (Row& row : melody_rows(std::move(pieces), beats_per_bar)) rows.push_back(std::move(row));
    // The melody rows were appended behind the slashes, and the search for each symbol's row needs
    // ascending starts.
    sort_by_start(rows);
    attach_symbols(rows, symbols);
    return rows;
}

std::vector<double> starts_of(std::span<const Row> rows) {
    std::vector<double> starts;
    starts.reserve(rows.size());
    for (const Row& row : rows) starts.push_back(row.start);
    return starts;
}

MeasureMap rows_to_measures(std::vector<Row> rows,
                            std::vector<std::optional<std::string>> row_lyrics,
                            std::int64_t beats_per_bar, std::optional<int> key_fifths,
                            std::optional<std::int64_t> max_measures) {
    require_bar_length(beats_per_bar);

    MeasureMap measures;
    // Rows and lyrics pair up by index, so whatever the longer list has beyond the shorter one is
    // left out.
    for (std::size_t i = 0; i < std::min(rows.size(), row_lyrics.size()); ++i) {
        Row& row = rows[i];
        const std::int64_t bar = bar_index(require_on_chart(row.start, "a note"), beats_per_bar);
        // Bars count from 0, so a limit of 4 keeps bars 0 to 3. Skipping instead of stopping means
        // the rows need not be sorted.
        if (max_measures && bar >= *max_measures) continue;

        std::optional<SpelledNote> sung;
        if (row.pitch) sung = SpelledNote{*row.pitch, melody_tpc(*row.pitch, key_fifths)};
        measures[bar].push_back({row.duration, std::move(row.chord), std::move(row.slurs),
                                 row.is_hit, std::move(row_lyrics[i]), sung});
    }
    return measures;
}

}  // namespace vorlane::renderer
