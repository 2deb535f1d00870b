// From the chord timeline to rhythm slashes, and the spelling of keys and chords.
#include "renderer/beats.hpp"
#include "renderer/bindings.hpp"
#include "renderer/input_files.hpp"
#include "renderer/music21.hpp"
#include "renderer/slash_notes.hpp"

namespace vorlane::renderer {

using namespace nb::literals;

namespace {

// Gives the rows of `expand_notes` the type GridNote, whose Python tuple ends with `is_hit` and
// leaves out the pitch. A plain Row could not be returned, because no `fields` overload takes that
// type.
std::vector<GridNote> grid_notes(std::span<const ChordSegment> segments,
                                 std::int64_t beats_per_bar) {
    return reshaped<GridNote>(expand_notes(segments, beats_per_bar));
}

// Supplies the `Music21` argument itself. `converting` makes one Python argument of each C++
// parameter, so binding `notation_duration` directly would put that object into the Python
// signature.
NoteValue note_value(double beats) {
    return notation_duration(beats, Music21());
}

template <typename Table>
nb::object as_list(const Table& table) {
    // The round brackets matter: they copy the elements between the two iterators, whereas braces
    // would make a vector of the iterators themselves.
    return to_python(std::vector(table.begin(), table.end()));
}

nb::dict as_dict(std::span<const std::pair<std::string_view, int>> table) {
    nb::dict entries;
    for (const auto& entry : table) entries[to_python(entry.first)] = entry.second;
    return entries;
}

// The names must follow the order of the C++ parameters. `converting` takes every argument as a
// bare handle, so two swapped names would compile and send the values to the wrong parameters.
// Defaults stand here because the function pointer given to `converting` carries none.
void bind_grid(nb::module_& m) {
    m.def("seconds", converting(seconds), "stamp"_a,
          "The seconds of a timeline stamp: '01:07.50' is 67.5.");
    m.def("parse_chords", converting(parse_chords), "path"_a,
          "The (seconds, label) rows of a chord timeline file, in file order.");
    m.def("raw_beat_coord", converting(raw_beat_coord), "t"_a, "beats"_a,
          "The fractional index of the time `t` among the beat times (all in seconds).\n\n"
          "Before the first beat and after the last, the nearest interval continues.");
    m.def("beat_coord", converting(beat_coord), "t"_a, "beats"_a, "anchor"_a,
          "Beats from the first downbeat, whose raw coordinate is `anchor`, to the time `t`.");
    m.def(
        "quantized_events", converting(quantized_events), "chords"_a, "beats"_a, "grid"_a,
        "anchor"_a,
        "Snap (seconds, label) rows to multiples of `grid` beats, giving (beat, chord) events.\n\n"
        "The last row on a grid point wins. Repeats are dropped, and so is a chord that lasts\n"
        "less than a beat between two equal chords.");
    m.def("add_periodic_bar_events", converting(add_periodic_bar_events), "events"_a, "end_beat"_a,
          "beats_per_bar"_a = 4,
          "The events, with each held chord announced again every second bar and at the start of\n"
          "the bar in which it changes.");
    // Each event passed in counts as announced at its own beat, so the labels depend on whether
    // the events went through `add_periodic_bar_events` first. Both calls need the same `end_beat`
    // and `beats_per_bar` to agree on the last chord and the bar lines.
    m.def(
        "split_segments", converting(split_segments), "events"_a, "end_beat"_a,
        "beats_per_bar"_a = 4,
        "Cut the events at the bar lines into (start, duration, active_chord, label) segments.\n\n"
        "`label` is None where a chord only continues.");
}

void bind_slashes(nb::module_& m) {
    m.def("duration_parts", converting(duration_parts), "beats"_a, "offset"_a,
          "Cut a length that starts at `offset` into pieces that never cross a beat.");
    m.def("expand_notes", converting(grid_notes), "segments"_a, "beats_per_bar"_a = 4,
          "The slashes of the segments: (start, duration, label, tie_prev, tie_next, slur_id, "
          "True).");
    m.def("duration_xml", converting(duration_xml), "beats"_a,
          "The (type, dots) of a length from a sixteenth to a whole note; else a quarter note.");
    m.def("notation_duration", converting(note_value), "beats"_a,
          "As `duration_xml`, but music21 names the other lengths if it is installed.");
    m.attr("m21_duration") = nb::none();
}

void bind_spelling(nb::module_& m) {
    // These attributes are copies made when the module is filled: an edit from Python does not
    // reach the C++ tables. The two wrapped in `nb::tuple` cannot be edited in place either.
    m.attr("ROOT_TPC") = as_dict(root_tpcs);
    m.attr("PITCH_CLASS") = as_dict(natural_pitch_classes);
    m.attr("CIRCLE") = nb::tuple(as_list(line_of_fifths));
    m.attr("NASHVILLE_DEGREES") = nb::tuple(as_list(nashville_degrees));
    m.attr("TPC_SHARP") = as_list(sharp_tpcs);
    m.attr("TPC_FLAT") = as_list(flat_tpcs);
    // Compiled by Python's own `re`, so a pattern that `re` rejects raises here, while the module
    // is being filled.
    m.attr("CHORD_PARTS") = python::import_from("re", "compile")(to_python(chord_pattern));

    m.def("key_fifths", converting(key_fifths), "key"_a,
          "Sharps (positive) or flats (negative) of a key such as 'F' or 'C#m'; None if unknown.");
    m.def("melody_tpc", converting(melody_tpc), "midi"_a, "key_fifths"_a.none(),
          "The tonal pitch class of a sung note: flats in a flat key, otherwise sharps.");
    // None for `clef` gives treble, since `from_python` maps everything except 'bass' to it, while
    // None for `key_fifths` becomes an empty optional.
    m.def("slash_spelling", converting(slash_spelling), "key_fifths"_a.none(),
          "clef"_a.none() = "treble",
          "The (MIDI pitch, tpc) that puts a slash on the middle line without an accidental.");
    m.def("pitch_class", converting(pitch_class), "note"_a,
          "Semitones above C of a note name, from 0 to 11; None if it is no note name.");
    m.def("nashville_name", converting(nashville_name), "chord"_a, "key"_a,
          "A chord as degrees of a key: 'Am7/G' in 'C' is '6m7/5'.\n\n"
          "A minor key counts from its own tonic. Without a readable key the label stays.");
}

}  // namespace

void bind_chords(nb::module_& module) {
    bind_grid(module);
    bind_slashes(module);
    bind_spelling(module);
}

}  // namespace vorlane::renderer
