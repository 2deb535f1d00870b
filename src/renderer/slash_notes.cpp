/*
 * Turns chord segments into slashes of at most one beat. `expand_notes` has `duration_parts` cut
 * each segment, counted from its place in the bar so that the cuts fall on beats, and walks the
 * pieces in order. It remembers the segment of the last slash, which decides whether a piece gets
 * a symbol and whether it is slurred to the one before.
 */
#include "renderer/slash_notes.hpp"

#include <algorithm>

#include "renderer/beats.hpp"
#include "renderer/note_values.hpp"
#include "renderer/slurs.hpp"
#include "support/numbers.hpp"

namespace vorlane::renderer {
namespace {

/// From 0 to 0.99: a position that rounds up to the next beat is on that beat.
double position_in_beat(double position) {
    const double inside = hundredths(floor_mod(position, 1.0));
    return inside < 1.0 ? inside : 0.0;
}

}  // namespace

std::vector<double> duration_parts(double beats, double offset) {
    double remaining = hundredths(require_on_chart(beats, "a length"));
    double cursor = position_in_beat(require_finite(offset, "a position"));

    std::vector<double> parts;
    while (remaining > beat_tolerance) {
        // A length of 1.5 from 0.5 gives 0.5, the room left in the beat, then 1.0. The cursor
        // never exceeds 0.99, so that room is never zero.
        const double piece = longest_piece(std::min(remaining, hundredths(1.0 - cursor)));
        parts.push_back(piece);
        remaining = hundredths(remaining - piece);
        cursor = position_in_beat(cursor + piece);
    }
    // A length of zero still becomes a slash of one beat.
    if (parts.empty()) parts.push_back(1.0);
    return parts;
}

std::vector<Row> expand_notes(std::span<const ChordSegment> segments, std::int64_t beats_per_bar) {
    require_bar_length(beats_per_bar);

    std::vector<Row> slashes;
    const ChordSegment* previous = nullptr;  // the segment of the last slash
    for (const ChordSegment& segment : segments) {
        double cursor = require_on_chart(segment.start, "a chord");
        for (const double piece :
             duration_parts(segment.duration, position_in_bar(segment.start, beats_per_bar))) {
            Row slash;
            slash.start = cursor;
            slash.duration = piece;
            // Segments are compared by address, so a new segment shows its label even if the chord
            // is the same.
            if (previous != &segment) slash.chord = segment.label;

            if (previous != nullptr) {
                Row& last = slashes.back();
                if (last.duration < 1.0 && previous->active_chord == segment.active_chord &&
                    same_position(last.start + last.duration, cursor)) {
                    // `last` points into the vector, so the slur has to be joined before the new
                    // slash is pushed.
                    join_with_slur(last, slash, "vl", slashes.size() - 1, beats_per_bar);
                    // A chord pushed over the bar line is not struck again, so it gets no symbol.
                    if (position_in_bar(cursor, beats_per_bar) <= beat_tolerance)
                        slash.chord.reset();
                }
            }
            slashes.push_back(std::move(slash));
            previous = &segment;
            cursor = hundredths(cursor + piece);
        }
    }
    return slashes;
}

}  // namespace vorlane::renderer
