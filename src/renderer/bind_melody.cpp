// The sung melody and its words.
#include "renderer/bindings.hpp"
#include "renderer/input_files.hpp"
#include "renderer/melody_notation.hpp"

namespace vorlane::renderer {

using namespace nb::literals;

namespace {

// `beats` views a vector that `argument` builds from the Python sequence. That temporary lives
// until the whole call has returned, so the view must not be kept beyond it.
std::vector<MelodyEvent> melody_of_file(const python::Path& path, double step, double merge_gap,
                                        double extend_gap, bool normalize,
                                        std::span<const double> beats, double anchor) {
    // `merge_cap` is not named, so it keeps the default of `PolishOptions`; the Python function
    // has no argument for it.
    const PolishOptions options{
        .normalize = normalize, .merge_gap = merge_gap, .extend_gap = extend_gap};
    return quantized_melody(path, step, options, beats, anchor);
}

std::vector<MelodyEvent> polished(std::span<const MelodyEvent> events, bool normalize,
                                  double merge_gap, double extend_gap, double merge_cap) {
    // The values fill the struct by position, and the last three are all doubles: reordering those
    // fields in `PolishOptions` would exchange them here without a compile error.
    return polish_melody(events, {normalize, merge_gap, extend_gap, merge_cap});
}

std::vector<MelodyPart> parts_of(std::span<const MelodyEvent> melody, std::int64_t beats_per_bar,
                                 std::vector<double> chord_beats) {
    return reshaped<MelodyPart>(expand_melody(melody, beats_per_bar, std::move(chord_beats)));
}

// Python's parts carry no `is_hit`, so it keeps the value of a fresh row on the way into
// `melody_rows`. The parts are copies; resetting their chords leaves the caller's lists as they
// were.
std::vector<MergedRow> rows_of(std::vector<MelodyPart> parts, std::int64_t beats_per_bar) {
    for (MelodyPart& part : parts) part.chord.reset();  // `render` alone places chord symbols
    return reshaped<MergedRow>(melody_rows(reshaped<Row>(std::move(parts)), beats_per_bar));
}

// Takes the rows as a raw handle because the start in column 0 is all it needs. Rows of different
// lengths, and tuples as well as lists, therefore work.
std::vector<std::optional<std::string>> lyrics_of(nb::handle rows, std::vector<LyricEvent> lyrics) {
    std::vector<double> starts;
    for (const nb::handle row : nb::tuple(rows)) {
        // The `nb::object` holds a reference to the item while it is converted.
        starts.push_back(from_python<double>(nb::object(row[nb::int_(0)])));
    }
    return assign_lyrics(starts, std::move(lyrics));
}

}  // namespace

void bind_melody(nb::module_& m) {
    // The Python defaults are read from the struct, so a changed default there reaches both
    // languages.
    const PolishOptions defaults;
    m.def("quantized_melody", converting(melody_of_file), "path"_a, "step"_a, "merge_gap"_a,
          "extend_gap"_a, "normalize"_a, "beats"_a, "anchor"_a,
          "The notes of a melody file as (onset, duration, pitch) events in beats.\n\n"
          "They are snapped to `step` divisions of a beat, freed of overlaps and passed through\n"
          "`polish_melody`. `beats` and `anchor` are those of `beat_coord`.");
    m.def("polish_melody", converting(polished), "events"_a, "normalize"_a = defaults.normalize,
          "merge_gap"_a = defaults.merge_gap, "extend_gap"_a = defaults.extend_gap,
          "merge_cap"_a = defaults.merge_cap,
          "Make (onset, duration, pitch) events readable; all lengths are in beats.\n\n"
          "Notes of one pitch at most `merge_gap` apart become one, until that is `merge_cap`\n"
          "long. A gap below `extend_gap` is closed. `normalize` moves each phrase by octaves\n"
          "onto the treble staff.");
    m.def("melody_parts", converting(melody_parts), "duration"_a, "offset_in_bar"_a,
          "beats_per_bar"_a = 4,
          "Cut a sung note at the bar lines into the longest readable note values.");
    // An empty tuple converts to an empty vector, so by default chords cause no cuts.
    m.def("expand_melody", converting(parts_of), "melody"_a, "beats_per_bar"_a = 4,
          "chord_beats"_a = nb::tuple(),
          "The slurred pieces of the notes: [start, duration, None, tie_prev, tie_next, slur_id,\n"
          "pitch]. Notes are also cut at `chord_beats`, so that a chord symbol can stand there.");
    m.def("melody_rows", converting(rows_of), "mel_notes"_a, "beats_per_bar"_a,
          "The pieces, and rests that fill their bars, in time order: [start, duration, None,\n"
          "tie_prev, tie_next, slur_id, is_hit, pitch].");
    m.def("assign_lyrics", converting(lyrics_of), "notes"_a, "lyrics"_a,
          "For each row, the (beat, word) lyrics that start during it as one text, or None.");
}

}  // namespace vorlane::renderer
