// The score's text, from single elements to the whole document.
#include "renderer/bindings.hpp"
#include "renderer/music21.hpp"
#include "renderer/staff_voice.hpp"

namespace vorlane::renderer {

using namespace nb::literals;

namespace {

using Text = std::optional<std::string>;
using Location = std::optional<SpannerLocation>;

// A sung note needs both numbers. Without a pitch the result is empty and a given `tpc` is
// ignored; a pitch without a `tpc` is refused, because the spelling cannot be told from the pitch
// alone: MIDI 61 may be C sharp or D flat.
std::optional<SpelledNote> sung_note(std::optional<std::int64_t> pitch, std::optional<int> tpc) {
    if (!pitch) return std::nullopt;
    if (!tpc) throw ValueError("A note with a pitch needs a tpc.");
    return SpelledNote{*pitch, *tpc};
}

// The inverse of the step in `measure_element`: the note inside the item becomes the two separate
// fields that Python sees.
FlatItem flattened(MeasureItem item) {
    if (!item.sung) return {std::move(item), std::nullopt, std::nullopt};
    // Copied before the item is moved. The braces below evaluate from left to right, so reading
    // `item.sung` there would look into an object that has already been moved from.
    const SpelledNote note = *item.sung;
    return {std::move(item), note.pitch, note.tpc};
}

std::string spanners(Location prev, Location next, Text id) {
    // `prev` and `next` have the same type, so a swap here would compile and exchange the two
    // ends.
    return tie_spanners({prev, next, std::move(id)});
}

std::string lyric_element(const Text& lyric) {
    return lyrics_xml(lyric.value_or(""));
}

std::string chord_element(double duration, Text chord, bool text_chords, Location prev,
                          Location next, Text slur_id, Text lyric,
                          std::optional<std::int64_t> pitch, std::optional<int> tpc,
                          SpelledNote slash_note) {
    // The fields go in by position: length, chord, slurs, hit flag, lyric, note. `sung_note` may
    // throw here, before any text is produced.
    const MeasureItem item{duration, std::move(chord), {prev, next, std::move(slur_id)},
                           true,     std::move(lyric), sung_note(pitch, tpc)};
    return chord_xml(item, text_chords, slash_note, Music21());
}

std::string rest_element(double duration, Text chord, bool text_chords, Text lyric) {
    // A rest has empty slurs, a false hit flag and no note, so the Python function has no
    // arguments for them.
    const MeasureItem item{duration, std::move(chord), {}, false, std::move(lyric), std::nullopt};
    return rest_xml(item, text_chords, Music21());
}

// `max_measures` stays a handle so that `measure_limit` can take None and integers beyond 64 bits,
// which the typed conversion in `from_python` does not clip.
nb::dict measure_map(std::vector<MergedRow> rows, std::vector<Text> row_lyrics,
                     std::int64_t beats_per_bar, std::optional<int> key_fifths,
                     nb::handle max_measures) {
    MeasureMap measures = rows_to_measures(reshaped<Row>(std::move(rows)), std::move(row_lyrics),
                                           beats_per_bar, key_fifths, measure_limit(max_measures));
    nb::dict result;
    for (auto& measure : measures) {
        nb::list items;
        // Moves the items out, which is fine because nothing reads `measures` again.
        for (MeasureItem& item : measure.second)
            items.append(to_python(flattened(std::move(item))));
        result[nb::int_(measure.first)] = items;
    }
    return result;
}

// Takes the tuples that `measure_map` hands out, so items can make the round trip through Python.
// The number stays an unconverted handle because nothing reads it.
std::string measure_element(nb::handle /*number*/, std::vector<FlatItem> flat_items, bool first,
                            bool title_break, bool text_chords, std::int64_t numerator,
                            std::int64_t denominator, std::optional<int> key_fifths, Clef clef) {
    std::vector<MeasureItem> items;
    for (FlatItem& flat : flat_items) {
        // Rebuilds the note from its two fields. `fields` for a FlatItem does not touch
        // `item.sung`, so without this line every sung note would lose its pitch on the way to
        // `measure_xml`.
        flat.item.sung = sung_note(flat.pitch, flat.tpc);
        items.push_back(std::move(flat.item));
    }
    const StaffStyle style{{numerator, denominator}, key_fifths, clef, text_chords};
    return measure_xml(items, first, title_break, style, Music21());
}

// The `segments` should have been cut with the same `beats_per_bar`, which here also becomes the
// upper number of the time signature.
std::string document(std::string title, std::vector<ChordSegment> segments, bool text_chords,
                     bool hide_title, std::int64_t beats_per_bar, std::int64_t denominator,
                     nb::handle max_measures, const std::optional<std::vector<LyricEvent>>& lyrics,
                     const std::optional<std::vector<MelodyEvent>>& melody,
                     std::optional<int> key_fifths, Clef clef) {
    // None for `melody` or `lyrics` becomes an empty vector, so `render` gets one form for a
    // missing list and an empty one.
    const LeadSheet sheet{.title = std::move(title),
                          .hide_title = hide_title,
                          .style = {{beats_per_bar, denominator}, key_fifths, clef, text_chords},
                          .max_measures = measure_limit(max_measures),
                          .segments = std::move(segments),
                          .melody = melody.value_or(std::vector<MelodyEvent>()),
                          .lyrics = lyrics.value_or(std::vector<LyricEvent>())};
    return render(sheet, Music21());
}

void bind_elements(nb::module_& m) {
    m.def("fraction_text", converting(fraction_text), "fraction"_a,
          "A fraction as 'numerator/denominator', also when it is whole.");
    m.def("location_xml", converting(location_xml), "location"_a,
          "The element for a (measures, fraction of a whole note) distance to a slur's other end.");
    m.def("tie_spanners", converting(spanners), "prev_location"_a.none(), "next_location"_a.none(),
          "slur_id"_a.none(),
          "The elements that end and start slurs on one note; a location of None writes nothing.");
    m.def("harmony_xml", converting(harmony_xml), "chord"_a,
          "A chord symbol; staff text if it cannot be spelled; '' if the label is no chord.");
    m.def("staff_text_xml", converting(staff_text_xml), "chord"_a,
          "A label as plain text above the staff.");
    m.def("lyrics_xml", converting(lyric_element), "lyric"_a.none(),
          "A lyric syllable; '' for None or an empty text.");
    // The default slash note is computed once, when the module is filled, for an unknown key and
    // the treble clef. It does not follow the key or clef of a score, so a caller with another one
    // passes its own `slash_note`, such as a result of `slash_spelling`.
    m.def("chord_xml", converting(chord_element), "duration_beats"_a, "show_harmony"_a.none(),
          "text_chords"_a, "tie_prev"_a = nb::none(), "tie_next"_a = nb::none(),
          "slur_id"_a = nb::none(), "lyric"_a = nb::none(), "pitch"_a = nb::none(),
          "tpc"_a = nb::none(),
          "slash_note"_a = to_python(slash_spelling(std::nullopt, Clef::treble)),
          "A sung note, or without `pitch` a slash, after the chord symbol `show_harmony`.");
    m.def("rest_xml", converting(rest_element), "duration_beats"_a, "show_harmony"_a.none(),
          "text_chords"_a, "lyric"_a = nb::none(),
          "A rest, after the chord symbol `show_harmony`.");
}

void bind_document(nb::module_& m) {
    m.def("rows_to_measures", converting(measure_map), "rows"_a, "row_lyrics"_a, "beats_per_bar"_a,
          "key_fifths"_a.none(), "max_measures"_a.none(),
          "Group rows by bar index into lists of (duration, chord, tie_prev, tie_next, slur_id,\n"
          "is_hit, lyric, pitch, tpc).");
    m.def("measure_xml", converting(measure_element), "number"_a, "items"_a, "first"_a,
          "title_break"_a, "text_chords"_a, "numerator"_a, "denominator"_a,
          "key_fifths"_a = nb::none(), "clef"_a.none() = "treble",
          "One measure of `rows_to_measures` items.\n\n"
          "The `first` carries the signatures and `title_break` ends the line after it. Its\n"
          "`number` is not written: notation programs count for themselves.");
    m.def(
        "render", converting(document), "title"_a, "segments"_a, "text_chords"_a,
        "hide_title"_a = false, "beats_per_bar"_a = 4, "denominator"_a = 4,
        "max_measures"_a = nb::none(), "lyrics"_a = nb::none(), "melody"_a = nb::none(),
        "key_fifths"_a = nb::none(), "clef"_a.none() = "treble",
        "The text of a MuseScore 4 lead sheet.\n\n"
        "`segments` come from `split_segments`; `text_chords` writes their labels as staff text.\n"
        "`melody`, (onset, duration, pitch) events, replaces the slashes of each bar it touches.\n"
        "`lyrics` are (beat, word) pairs.");
}

}  // namespace

void bind_score(nb::module_& module) {
    bind_elements(module);
    bind_document(module);
}

}  // namespace vorlane::renderer
