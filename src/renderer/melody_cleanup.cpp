/*
 * Turns transcribed notes into a chart melody in two steps. snap_melody moves seconds onto the
 * beat grid and settles overlaps, so that at most one note sounds at a time. polish_melody takes
 * such a list, closes small gaps and then, if asked, moves whole phrases by octaves.
 */
#include "renderer/melody_cleanup.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "renderer/beats.hpp"
#include "support/errors.hpp"

namespace vorlane::renderer {
namespace {

constexpr double phrase_break = 2.0;  // beats of silence
constexpr std::int64_t octave = 12;   // semitones

struct PitchRange {
    std::int64_t lowest;
    std::int64_t highest;

    constexpr bool holds(std::int64_t pitch) const { return lowest <= pitch && pitch <= highest; }
};

// A phrase keeps the shift of the one before within a wider range than a new shift aims for, so
// that a melody near the edge does not jump back and forth by an octave.
constexpr PitchRange tolerated_median{60, 78};
constexpr PitchRange target_median{63, 76};

/// Wider than MIDI, because a phrase heard in the wrong octave can still be brought into range.
constexpr PitchRange plausible_pitch{-1000, 1000};

double end_of(const MelodyEvent& event) {
    return event.onset + event.duration;
}

// Besides rejecting nonsense, the bound keeps the loops of shift_onto_staff short.
std::int64_t require_pitch(std::int64_t pitch) {
    if (!plausible_pitch.holds(pitch)) {
        throw ValueError("Cannot place a melody note: " + std::to_string(pitch) +
                         " is not a pitch.");
    }
    return pitch;
}

// Each note is compared with the last joined one, which may already be the sum of several. Two
// notes of one pitch at 0 and 0.75, each 0.5 long, become one of 1.25. If the pitches differ, the
// first is stretched to 0.75 instead. With the default options a gap of exactly 0.5 stays a rest.
std::vector<MelodyEvent> legato(std::span<const MelodyEvent> events, const PolishOptions& options) {
    std::vector<MelodyEvent> joined;
    for (const MelodyEvent& event : events) {
        if (!joined.empty()) {
            MelodyEvent& previous = joined.back();
            const double gap = hundredths(event.onset - end_of(previous));
            // The cap is compared with the length before the merge, so one merge can still carry a
            // note past it.
            if (event.pitch == previous.pitch && gap <= options.merge_gap &&
                previous.duration < options.merge_cap - beat_tolerance) {
                previous.duration = hundredths(end_of(event) - previous.onset);
                continue;
            }
            if (0.0 < gap && gap < options.extend_gap) {
                previous.duration = hundredths(event.onset - previous.onset);
            }
        }
        joined.push_back(event);
    }
    return joined;
}

/// Of an even number of notes, the higher of the two middle pitches.
std::int64_t median_pitch(std::span<const MelodyEvent> phrase) {
    std::vector<std::int64_t> pitches;
    for (const MelodyEvent& event : phrase) pitches.push_back(require_pitch(event.pitch));
    std::sort(pitches.begin(), pitches.end());
    // Needs at least one note, which normalize_octaves guarantees.
    return pitches[pitches.size() / 2];
}

// The target range holds 14 pitches, more than an octave, so a step of 12 cannot jump over it and
// at most one of the loops runs. A median of 50 goes through 62 to 74, a shift of 24.
std::int64_t shift_onto_staff(std::int64_t median) {
    std::int64_t shift = 0;
    while (median + shift < target_median.lowest) shift += octave;
    while (median + shift > target_median.highest) shift -= octave;
    return shift;
}

// The shift carries over from phrase to phrase. After a phrase with median 50 has set it to 24,
// one with median 54 lands on 78 and keeps it, although a fresh choice would be 12.
void normalize_octaves(std::span<MelodyEvent> melody) {
    std::int64_t shift = 0;
    while (!melody.empty()) {
        std::size_t length = 1;
        while (length < melody.size() &&
               melody[length].onset - end_of(melody[length - 1]) < phrase_break) {
            ++length;
        }
        const std::span<MelodyEvent> phrase = melody.first(length);
        const std::int64_t median = median_pitch(phrase);
        // The median is that of the unshifted pitches, so a new shift replaces the old one and is
        // not added to it.
        if (!tolerated_median.holds(median + shift)) shift = shift_onto_staff(median);
        for (MelodyEvent& event : phrase) event.pitch += shift;
        melody = melody.subspan(length);
    }
}

}  // namespace

std::vector<MelodyEvent> snap_melody(std::span<const TranscribedNote> notes,
                                     std::span<const double> beats, double anchor, double step) {
    if (step == 0.0) throw ZeroDivisionError("A beat must be divided into at least one step.");
    const double shortest = 1.0 / step;
    const auto snap = [step](double position) {
        // In the default rounding mode halves go to the even step: at 4 steps a beat, 1.125
        // becomes 1.0 and 1.375 becomes 1.5.
        return std::nearbyint(require_finite(position * step, "a melody note")) / step;
    };

    std::vector<MelodyEvent> events;
    for (const TranscribedNote& note : notes) {
        const double onset = std::max(0.0, snap(beat_coord(note.start, beats, anchor)));
        const double end = snap(beat_coord(note.end, beats, anchor));
        // A note whose ends snap to the same place, or that ends before the first downbeat, still
        // gets one step.
        const double duration = std::max(shortest, snap(end - onset));
        require_on_chart(onset + duration, "a melody note");

        if (!events.empty() && onset < end_of(events.back())) {
            const double trimmed = hundredths(onset - events.back().onset);
            if (trimmed >= shortest) {
                events.back().duration = trimmed;
            } else {
                // Nothing printable is left of the earlier note, so the later one takes its place.
                events.pop_back();
            }
        }
        // After a pop this can fail if the notes are not in time order; the new note is then
        // dropped, not laid over an older one.
        if (events.empty() || onset >= end_of(events.back())) {
            events.push_back({onset, duration, require_pitch(note.pitch)});
        }
    }
    return events;
}

std::vector<MelodyEvent> polish_melody(std::span<const MelodyEvent> events,
                                       const PolishOptions& options) {
    std::vector<MelodyEvent> polished = legato(events, options);
    if (options.normalize) normalize_octaves(polished);
    return polished;
}

}  // namespace vorlane::renderer
