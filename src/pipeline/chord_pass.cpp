/*
 * Runs the chord network over the song window by window and keeps from a window only the rows it
 * speaks for, so the joined scores follow the song with one row for each kept segment. Two
 * decisions are then made on them: the key scores are summed into one key, and `chord_path` turns
 * the chord scores into a class for each segment. The key must be known before the timeline is
 * written, since it heads the timeline and helps to spell the chord names.
 */
#include "pipeline/chord_pass.hpp"

#include <cstdint>
#include <utility>
#include <vector>

#include "pipeline/chord_windows.hpp"
#include "pipeline/slices.hpp"
#include "pipeline/timeline_writer.hpp"
#include "python/arrays.hpp"
#include "support/errors.hpp"

namespace vorlane::pipeline {
namespace {

using namespace nb::literals;
using python::import_from;
using python::to_int;

/// What the network says about each half beat of the song.
struct SegmentScores {
    // Counted from the start of the song. Entry i belongs to row i of `chords` and of `keys`.
    std::vector<double> times;  ///< seconds
    nb::object chords;          ///< (segments, chord classes)
    nb::object keys;            ///< (segments, key classes)
};

std::vector<double> times_of(nb::handle entries) {
    std::vector<double> times;
    for (const nb::handle entry : entries) times.push_back(python::to_float(entry["t"]));
    return times;
}

// Takes `times` by value, so the caller's list stays in song time for the next window. Nothing is
// dropped: for a window that starts at 40 s, a beat at 39.5 becomes -0.5.
nb::object relative_to(double offset, std::vector<double> times) {
    for (double& time : times) time -= offset;
    return python::to_array(std::move(times));
}

ChordFraming read_framing(nb::handle config) {
    return {.sample_rate = to_int(import_from("gessamir", "SAMPLE_RATE")),
            .window_samples = to_int(import_from("gessamir", "WINDOW_SAMPLES")),
            .frame_samples = to_int(import_from("gessamir", "HOP")),
            .step_samples = to_int(config["modelHopLengthInSamples"]),
            .overlap_frames = python::to_float(config["outputOverlapInFrames"])};
}

/// A copy, so that the rest of the window's scores can be freed.
nb::object kept_rows(nb::handle scores, const KeptSegments& kept) {
    const nb::object batch = scores[nb::int_(0)];
    // With `first_row` 4 and 10 times, rows 4 to 13 are wanted and `end` is 14. A slice past the
    // end would come back short without an error, and scores and times would no longer match.
    const std::size_t end = kept.first_row + kept.times.size();
    if (nb::len(batch) < end) throw IndexError("The chord model gave fewer rows than its mask");
    return import_from("numpy", "array")(along_first_axis(batch, kept.first_row, end));
}

SegmentScores score_segments(nb::handle models, nb::handle samples, nb::handle metro,
                             nb::handle config) {
    const std::vector<double> beats = times_of(metro["beats"]);
    const std::vector<double> bars = times_of(metro["downbeats"]);
    const std::vector<double> positions = segment_positions(beats);
    const ChordFraming framing = read_framing(config);
    const auto length = static_cast<std::int64_t>(nb::len(samples));

    std::vector<double> times;
    nb::list chords;
    nb::list keys;
    for (const ChordWindow& window : chord_windows(length, framing)) {
        python::check_interrupt();
        const nb::object outputs = models.attr("predict_audio_window")(
            along_first_axis(samples, static_cast<std::size_t>(window.begin),
                             static_cast<std::size_t>(window.end)),
            relative_to(window.offset, beats), relative_to(window.offset, bars));
        // The sum of the mask is the number of rows that stand for a segment; kept_segments reads
        // them as the leading rows and ignores the rest.
        const std::int64_t valid_rows = to_int(import_from("numpy", "sum")(outputs["mask"]));

        const KeptSegments kept = kept_segments(positions, window, framing, valid_rows);
        // Skipping here leaves the times and both score lists untouched together, so they stay
        // aligned.
        if (kept.times.empty()) continue;
        times.insert(times.end(), kept.times.begin(), kept.times.end());
        chords.append(kept_rows(outputs["chord_type"], kept));
        keys.append(kept_rows(outputs["key"], kept));
    }
    // Also reached when there are no samples or no windows. It has to come before the joining,
    // because numpy cannot concatenate an empty list.
    if (times.empty()) {
        throw ValueError("Audio did not contain enough beat segments for chord recognition.");
    }
    const nb::object concatenate = import_from("numpy", "concatenate");
    return {.times = std::move(times), .chords = concatenate(chords), .keys = concatenate(keys)};
}

/// The key with the highest score over the whole song, summed in the network's own precision. The
/// array's own sum keeps its order of additions, on which a close call between two keys depends.
nb::object song_key(nb::handle key_scores, nb::handle config) {
    const nb::object key_class = key_scores.attr("sum")("axis"_a = 0).attr("argmax")();
    const nb::object labels = config["keyLookupTable"];
    // The lookup table comes from JSON, whose object keys are text, so class 7 is looked up as
    // "7".
    return labels[nb::str(key_class)];
}

}  // namespace

std::string recognise_chords(nb::handle models, nb::handle samples, nb::handle metro,
                             nb::handle config) {
    const nb::object chord_path = import_from("brathmor", "chord_path");
    const nb::object chord_name = import_from("brathmor", "chord_name");

    const SegmentScores scores = score_segments(models, samples, metro, config);
    const nb::object key = song_key(scores.keys, config);
    const python::InputArray<std::int64_t> path(chord_path(scores.chords, config), "chord path");
    // The namer is called only while chord_timeline runs, so its references to `config` and `key`
    // stay valid.
    return chord_timeline(python::text_of(key), scores.times, path.vector(),
                          [&](std::int64_t chord_class) {
                              return python::text_of(chord_name(chord_class, config, key));
                          });
}

}  // namespace vorlane::pipeline
