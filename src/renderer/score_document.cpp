/*
 * Turns a lead sheet into the text of a score. `render` first has `measures_of` merge slashes,
 * melody and lyrics into a map from bar number to items, then writes the part, the title frame and
 * the bars in rising order into one XmlWriter. The text of a bar comes whole from `measure_xml`,
 * which has a writer of its own. Elements that a function leaves open at its end are left to
 * `finish`.
 */
#include "renderer/score_document.hpp"

#include <utility>

#include "renderer/staff_voice.hpp"
#include "renderer/xml_writer.hpp"

namespace vorlane::renderer {
namespace {

// A measure is written apart from the score and then pasted in, so its indent has to match the
// three elements open around it, at two spaces each.
constexpr std::size_t measure_indent = 6;
constexpr std::int64_t measures_per_line = 4;
constexpr std::int64_t ticks_per_quarter = 480;
constexpr std::string_view staff_id = R"(id="1")";

// In staff spaces.
constexpr std::int64_t title_frame_height = 10;
constexpr std::int64_t empty_frame_height = 16;

/// Beats are written as quarters, so a bar of 6/8 is longer than its time signature allows. A
/// notation program rejects such a measure unless it states its actual length.
std::string measure_attributes(Meter meter) {
    if (meter.denominator == 4) return {};
    // Six beats of 6/8, each written as a quarter, give a length of 6/4.
    return "len=\"" + std::to_string(meter.beats_per_bar) + "/4\"";
}

// The rests are copies of one item, so the no-chord label stands on each beat and not just on the
// first.
std::vector<MeasureItem> silent_bar(std::int64_t beats_per_bar) {
    MeasureItem rest;
    rest.duration = 1.0;
    rest.chord = std::string(no_chord);
    rest.is_hit = false;
    return std::vector<MeasureItem>(static_cast<std::size_t>(beats_per_bar), rest);
}

void write_part(XmlWriter& xml, Clef clef) {
    const bool bass = clef == Clef::bass;
    const std::string_view name = bass ? "Bajo" : "Piano";

    xml.open("Part");
    xml.open("Staff", staff_id);
    xml.open("StaffType", R"(group="pitched")").text("name", "stdNormal").close();
    if (bass) xml.text("defaultClef", "F");
    xml.close();
    xml.text("trackName", name);
    xml.open("Instrument", R"(id="piano")");
    xml.text("longName", name).text("shortName", bass ? "Bajo" : "Pno.").text("trackName", name);
    xml.text("instrumentId", "keyboard.piano").close();
    xml.close();
}

void write_title_frame(XmlWriter& xml, const LeadSheet& sheet) {
    // A hidden title still leaves a frame, empty and 16 staff spaces high instead of 10.
    xml.open("VBox").number("height", sheet.hide_title ? empty_frame_height : title_frame_height);
    if (!sheet.hide_title)
        xml.open("Text").text("style", "title").text("text", sheet.title).close();
    xml.close().append("\n");
}

MeasureMap measures_of(const LeadSheet& sheet) {
    const std::int64_t beats_per_bar = sheet.style.meter.beats_per_bar;
    std::vector<Row> rows = staff_rows(sheet.segments, sheet.melody, beats_per_bar);
    // The starts have to be read here, before the rows are moved away in the next step.
    auto lyrics = assign_lyrics(starts_of(rows), sheet.lyrics);
    return rows_to_measures(std::move(rows), std::move(lyrics), beats_per_bar,
                            sheet.style.key_fifths, sheet.max_measures);
}

}  // namespace

std::string measure_xml(std::span<const MeasureItem> items, bool first, bool line_break,
                        const StaffStyle& style, const OddLengthNamer& name_odd_length) {
    XmlWriter xml(measure_indent);
    xml.open("Measure", measure_attributes(style.meter));
    if (line_break) xml.open("LayoutBreak").text("subtype", "line").close();
    xml.open("voice");
    if (first) {
        // An unknown key and a key without accidentals both leave the signature out.
        if (const int fifths = style.key_fifths.value_or(0); fifths != 0) {
            xml.open("KeySig").number("concertKey", fifths).close();
        }
        xml.open("TimeSig").number("sigN", style.meter.beats_per_bar);
        xml.number("sigD", style.meter.denominator).close();
    }

    const SpelledNote slash_note = slash_spelling(style.key_fifths, style.clef);
    for (const MeasureItem& item : items) {
        xml.append(item.is_hit ? chord_xml(item, style.text_chords, slash_note, name_odd_length)
                               : rest_xml(item, style.text_chords, name_odd_length));
        xml.append("\n");
    }
    return xml.finish();
}

std::string render(const LeadSheet& sheet, const OddLengthNamer& name_odd_length) {
    MeasureMap measures = measures_of(sheet);

    XmlWriter xml(0);
    xml.append("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n");
    xml.open("museScore", R"(version="4.50")").open("Score");
    xml.number("Division", ticks_per_quarter).text("metaTag", sheet.title, R"(name="workTitle")");
    write_part(xml, sheet.style.clef);
    xml.open("Staff", staff_id);
    write_title_frame(xml, sheet);

    // Without any measures the last bar is 0, so the score still gets one bar, of rests.
    const std::int64_t last_bar = measures.empty() ? 0 : measures.rbegin()->first;
    for (std::int64_t bar = 0; bar <= last_bar; ++bar) {
        // A bar missing from the map gives an empty node and is filled with rests: with bars 0 and
        // 2 present, bar 1 is silent.
        const auto measure = measures.extract(bar);
        const std::vector<MeasureItem> items =
            measure ? std::move(measure.mapped()) : silent_bar(sheet.style.meter.beats_per_bar);
        // Bars count from 0, so the breaks fall on bars 3, 7 and so on.
        const bool line_break = (bar + 1) % measures_per_line == 0;
        xml.append(measure_xml(items, bar == 0, line_break, sheet.style, name_odd_length));
    }
    return xml.finish();
}

}  // namespace vorlane::renderer
