/*
 * Builds the text of chords, rests and what belongs to them. `chord_xml` and `rest_xml` both start
 * from `begin_item`, which hands back a writer whose element is still open, so that they can add
 * lyrics and, for a chord, slurs and the note. Smaller pieces come from writers of their own, set
 * to a fixed indent, and are appended as finished text. `harmony_xml` and `lyrics_xml` answer with
 * an empty string when there is nothing to write, so their callers append the result unchecked.
 */
#include "renderer/score_elements.hpp"

#include "renderer/chord_grid.hpp"
#include "renderer/xml_writer.hpp"
#include "support/text.hpp"

namespace vorlane::renderer {
namespace {

// Spaces before each kind of element.
constexpr std::size_t voice_item_indent = 10;
constexpr std::size_t lyrics_indent = 12;
constexpr std::size_t spanner_indent = 14;
constexpr std::size_t location_indent = 18;

constexpr std::string_view slur_type = R"(type="Slur")";
constexpr std::string_view default_slur_id = "vl0";

/// The recogniser puts extensions in parentheses; a lead sheet does not.
std::string symbol_name(std::string_view suffix) {
    std::string name = replace_all(suffix, "(maj7)", "maj7");
    name = replace_all(name, "(7)", "7");
    name = replace_all(name, "(6)", "6");
    // Without its parentheses sus4(7) has become sus47, so this test has to follow the
    // replacements.
    return name == "sus47" ? "7sus4" : name;
}

/// Writes the item's chord symbol, then opens its element and writes its length.
XmlWriter begin_item(std::string_view tag, const MeasureItem& item, bool text_chords,
                     const OddLengthNamer& name_odd_length) {
    const NoteValue value = notation_duration(item.duration, name_odd_length);
    XmlWriter xml(voice_item_indent);
    // The symbol goes in before the element is opened, so it stands in front of the chord or rest
    // and not inside it. An empty label counts as none.
    if (item.chord && !item.chord->empty()) {
        xml.append(text_chords ? staff_text_xml(*item.chord) : harmony_xml(*item.chord));
    }
    xml.open(tag);
    if (value.dots != 0) xml.number("dots", value.dots);
    xml.text("durationType", value.type);
    return xml;
}

}  // namespace

std::string fraction_text(Fraction fraction) {
    return std::to_string(fraction.numerator) + "/" + std::to_string(fraction.denominator);
}

std::string location_xml(const SpannerLocation& location) {
    XmlWriter xml(location_indent);
    xml.open("location");
    // Parts that are zero are left out. A slur from beat 3.5 to beat 4 in 4/4 has both: one
    // measure on and -7/8 of a whole note.
    if (location.measures != 0) xml.number("measures", location.measures);
    if (location.offset.numerator != 0) xml.text("fractions", fraction_text(location.offset));
    return xml.finish();
}

std::string tie_spanners(const Slurs& slurs) {
    XmlWriter xml(spanner_indent);
    if (slurs.prev) {
        xml.open("Spanner", slur_type);
        xml.open("prev").append(location_xml(*slurs.prev)).close();
        xml.close();
    }
    if (slurs.next) {
        // An id that is absent and one that is empty both fall back to the default. The id is
        // written at the start of a slur; the end has just a location.
        const bool named = slurs.id && !slurs.id->empty();
        xml.open("Spanner", slur_type);
        xml.open("Slur").text("eid", named ? std::string_view(*slurs.id) : default_slur_id).close();
        xml.open("next").append(location_xml(*slurs.next)).close();
        xml.close();
    }
    return xml.finish();
}

std::string harmony_xml(std::string_view label) {
    // The label is read as it stands; only the characters that XML cannot hold leave the text.
    XmlWriter xml(voice_item_indent);
    // Answered ahead of `split_chord`, so the no-chord label is never taken apart as a chord name.
    if (label == no_chord) return xml.open("Harmony").text("name", no_chord_symbol).finish();

    const auto parts = split_chord(label);
    if (!parts) return {};
    const auto root = root_tpc(parts->root);
    const auto bass = root_tpc(parts->bass);
    // A bass that cannot be spelled matters only if the label names one. A label that splits but
    // has no spelling, such as Cb, is printed as plain text instead of being lost.
    if (!root || (!parts->bass.empty() && !bass)) return staff_text_xml(label);

    xml.open("Harmony").number("root", *root);
    if (bass) xml.number("base", *bass);
    if (!parts->suffix.empty()) xml.text("name", symbol_name(parts->suffix));
    return xml.finish();
}

std::string staff_text_xml(std::string_view chord) {
    XmlWriter xml(voice_item_indent);
    xml.open("StaffText").text("style", "staff");
    return xml.text("text", chord == no_chord ? no_chord_symbol : chord).finish();
}

std::string lyrics_xml(std::string_view lyric) {
    // A syllable of nothing that XML can hold is no syllable at all.
    if (xml_characters(lyric).empty()) return {};
    return XmlWriter(lyrics_indent).open("Lyrics").text("text", lyric).finish();
}

std::string chord_xml(const MeasureItem& item, bool text_chords, SpelledNote slash_note,
                      const OddLengthNamer& name_odd_length) {
    XmlWriter xml = begin_item("Chord", item, text_chords, name_odd_length);
    xml.append(tie_spanners(item.slurs));
    if (item.lyric) xml.append(lyrics_xml(*item.lyric));

    const SpelledNote note = item.sung.value_or(slash_note);
    xml.open("Note").number("pitch", note.pitch).number("tpc", note.tpc);
    if (!item.sung) xml.text("head", "slash");
    return xml.finish();
}

std::string rest_xml(const MeasureItem& item, bool text_chords,
                     const OddLengthNamer& name_odd_length) {
    XmlWriter xml = begin_item("Rest", item, text_chords, name_odd_length);
    if (item.lyric) xml.append(lyrics_xml(*item.lyric));
    return xml.finish();
}

}  // namespace vorlane::renderer
