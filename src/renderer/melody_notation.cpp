/*
 * Turns sung notes into rows that a staff can show. expand_melody cuts each note first at the
 * chord changes and then, through melody_parts, at bar lines and into readable values, and slurs
 * the pieces together. melody_rows takes such pieces, sorts them and fills the rest of their bars
 * with rests. Positions pass through hundredths after each step, so that small errors do not add
 * up.
 */
#include "renderer/melody_notation.hpp"

#include <algorithm>

#include "renderer/beats.hpp"
#include "renderer/note_values.hpp"
#include "renderer/slash_notes.hpp"
#include "renderer/slurs.hpp"
#include "support/numbers.hpp"

namespace vorlane::renderer {
namespace {

/// The onset, the chord beats (sorted) strictly inside the note, and its end.
std::vector<double> cut_points(const MelodyEvent& note, std::span<const double> chord_beats) {
    // Chord beats within the tolerance of either end are left out, as they would cut off a sliver.
    // A note from 1 to 3 with chords at 1, 2 and 3 gives the points 1, 2, 3. The search needs
    // sorted beats, which expand_melody provides.
    const double onset = require_on_chart(note.onset, "a melody note");
    const double end = require_on_chart(hundredths(onset + note.duration), "a melody note");

    std::vector<double> points{onset};
    for (auto beat =
             std::upper_bound(chord_beats.begin(), chord_beats.end(), onset + beat_tolerance);
         beat != chord_beats.end() && *beat < end - beat_tolerance; ++beat) {
        points.push_back(*beat);
    }
    points.push_back(end);
    return points;
}

/// Rests are cut like slashes, never across a beat.
void append_rests(std::vector<Row>& rows, double from, double to, std::int64_t beats_per_bar) {
    // This also covers a negative gap, which arises when a piece overlaps the next or runs past
    // its bar line.
    if (to - from <= beat_tolerance) return;
    double cursor = from;
    for (const double piece : duration_parts(to - from, position_in_bar(from, beats_per_bar))) {
        Row& rest = rows.emplace_back();
        rest.start = cursor;
        rest.duration = piece;
        rest.is_hit = false;
        cursor = hundredths(cursor + piece);
    }
}

}  // namespace

std::vector<double> melody_parts(double duration, double offset_in_bar,
                                 std::int64_t beats_per_bar) {
    require_bar_length(beats_per_bar);
    const auto bar = static_cast<double>(beats_per_bar);
    double remaining = hundredths(require_on_chart(duration, "a melody note"));
    double cursor = hundredths(require_on_chart(offset_in_bar, "a melody note"));

    std::vector<double> parts;
    // In a bar of 4, a length of 3 from offset 1.5 gives 0.5 up to the beat, 2.0 up to the bar
    // line and 0.5 in the next bar. The loop ends because longest_piece returns the room itself
    // when no readable value fits.
    while (remaining > beat_tolerance) {
        const double to_bar_line = hundredths(bar - position_in_bar(cursor, beats_per_bar));
        const double room = std::min(remaining, to_bar_line);
        const double off_beat = hundredths(floor_mod(cursor, 1.0));
        const double piece = off_beat > beat_tolerance ? std::min(room, hundredths(1.0 - off_beat))
                                                       : longest_piece(room);
        parts.push_back(piece);
        remaining = hundredths(remaining - piece);
        cursor = hundredths(cursor + piece);
    }
    // A length within the tolerance never enters the loop; it is returned as it came, so that the
    // note keeps a row.
    if (parts.empty()) parts.push_back(duration);
    return parts;
}

std::vector<Row> expand_melody(std::span<const MelodyEvent> melody, std::int64_t beats_per_bar,
                               std::vector<double> chord_beats) {
    require_bar_length(beats_per_bar);
    for (const double beat : chord_beats) require_finite(beat, "a chord change");
    std::sort(chord_beats.begin(), chord_beats.end());
    // A beat listed twice would give two equal cut points, and melody_parts would turn the empty
    // stretch between them into a piece of length 0.
    chord_beats.erase(std::unique(chord_beats.begin(), chord_beats.end()), chord_beats.end());

    std::vector<Row> pieces;
    for (const MelodyEvent& note : melody) {
        const std::size_t first = pieces.size();
        const std::vector<double> points = cut_points(note, chord_beats);
        double cursor = note.onset;
        for (std::size_t i = 0; i + 1 < points.size(); ++i) {
            for (const double length :
                 melody_parts(hundredths(points[i + 1] - points[i]),
                              position_in_bar(points[i], beats_per_bar), beats_per_bar)) {
                Row& piece = pieces.emplace_back();
                piece.start = cursor;
                piece.duration = length;
                piece.pitch = note.pitch;
                cursor = hundredths(cursor + length);
            }
        }
        // Starting at `first` keeps a slur from reaching back into the note before. The index
        // counts through the whole list, so it differs for every pair.
        for (std::size_t i = first; i + 1 < pieces.size(); ++i) {
            join_with_slur(pieces[i], pieces[i + 1], "mel", i, beats_per_bar);
        }
    }
    return pieces;
}

std::vector<Row> melody_rows(std::vector<Row> pieces, std::int64_t beats_per_bar) {
    require_bar_length(beats_per_bar);
    for (const Row& piece : pieces) {
        require_on_chart(piece.start, "a melody note");
        require_on_chart(piece.duration, "a melody note");
    }
    // The loop below gathers a bar's pieces from neighbours, so they must be in time order.
    sort_by_start(pieces);

    std::vector<Row> rows;
    for (auto piece = pieces.begin(); piece != pieces.end();) {
        const std::int64_t bar = bar_index(piece->start, beats_per_bar);
        // Each group starts at its own bar line, not where the last piece ended, so bars in which
        // no piece starts get no rows here. In a bar of 4, a piece at 5 of length 1 gets rests
        // from 4 to 5 and from 6 to 8.
        double cursor = bar_start(bar, beats_per_bar);
        for (; piece != pieces.end() && bar_index(piece->start, beats_per_bar) == bar; ++piece) {
            append_rests(rows, cursor, piece->start, beats_per_bar);
            cursor = hundredths(piece->start + piece->duration);
            rows.push_back(std::move(*piece));
        }
        append_rests(rows, cursor, bar_start(bar + 1, beats_per_bar), beats_per_bar);
    }
    sort_by_start(rows);
    return rows;
}

void sort_by_start(std::vector<Row>& rows) {
    std::stable_sort(rows.begin(), rows.end(),
                     [](const Row& a, const Row& b) { return a.start < b.start; });
}

}  // namespace vorlane::renderer
