// From a raw vocal transcription to a melody that reads well on a chart.
#pragma once

#include <cstdint>
#include <limits>
#include <span>
#include <vector>

namespace vorlane::renderer {

/// A note as the transcriber heard it.
struct TranscribedNote {
    double start;        ///< seconds
    double end;          ///< seconds
    std::int64_t pitch;  ///< MIDI
};

struct MelodyEvent {
    double onset;        ///< beats from the first downbeat
    double duration;     ///< beats
    std::int64_t pitch;  ///< MIDI
};

/// All lengths are in beats.
struct PolishOptions {
    bool normalize = true;    ///< move each phrase by octaves onto the treble staff
    double merge_gap = 0.25;  ///< notes of one pitch at most this far apart are one note
    double extend_gap = 0.5;  ///< a shorter gap is the singer's consonant, not a rest
    double merge_cap = std::numeric_limits<double>::infinity();  ///< a note this long stops merging
};

/// Snaps the notes to `step` divisions of a beat and cuts each back to the onset of the next.
std::vector<MelodyEvent> snap_melody(std::span<const TranscribedNote> notes,
                                     std::span<const double> beats, double anchor, double step);

/// Makes the melody legato and brings it into range. `events` are in time order and do not overlap.
std::vector<MelodyEvent> polish_melody(std::span<const MelodyEvent> events,
                                       const PolishOptions& options);

}  // namespace vorlane::renderer
