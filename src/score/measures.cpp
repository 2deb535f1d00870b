/*
 * Reads the measures of a score's staff into plain structures, with chords and annotations placed
 * by beat. For each measure it first settles the time signature, which carries over from the one
 * before, because rest lengths and the spreading of chords depend on it. Then it walks the first
 * voice, or the measure itself if it has none, adding up note and rest lengths as the running
 * beat. Malformed numbers and a staff without measures end the reading with an exception.
 */
#include "score/measures.hpp"

#include <cmath>
#include <iterator>
#include <set>
#include <utility>

#include "score/integer_text.hpp"
#include "score/notation.hpp"
#include "support/errors.hpp"
#include "support/text.hpp"

namespace vorlane::score {
namespace {

/// The part definition has a staff too, without measures, ahead of the real one.
std::vector<Element> measure_elements(const Element& document) {
    std::vector<Element> staves = document.descendants("Staff");
    // A search for descendants leaves out the element it starts from, so a document that is itself
    // a staff is added by hand.
    if (document.tag() == "Staff") staves.insert(staves.begin(), document);
    for (const Element& staff : staves) {
        if (auto measures = staff.children("Measure"); !measures.empty()) return measures;
    }
    throw ValueError("The engine score has no measures");
}

std::int64_t integer_or(std::string_view text, std::int64_t fallback) {
    // Missing and empty text both take the fallback; other text must be a valid integer or it
    // throws.
    return text.empty() ? fallback : integer_value(text);
}

std::string_view signature_text(const Element& measure, std::string_view field) {
    // Each field is looked up on its own, so the numerator and denominator may come from different
    // signatures if the first lacks one of them.
    for (const Element& signature : measure.descendants("TimeSig")) {
        if (const auto value = signature.child(field)) return value->text();
    }
    return {};
}

bool ends_line(const Element& measure) {
    for (const Element& layout_break : measure.descendants("LayoutBreak")) {
        for (const Element& subtype : layout_break.children("subtype")) {
            if (subtype.text() == "line") return true;
        }
    }
    return false;
}

/// Walks one voice; its notes and rests move the beat on.
void read_voice(const Element& voice, const ChordTest& is_chord, Measure& measure) {
    double beat = 0.0;
    // Captures the beat by reference, so each annotation gets the position reached when it is
    // added.
    const auto annotation = [&](AnnotationKind kind, std::string_view text) {
        if (!text.empty()) measure.annotations.push_back({kind, beat, std::string(text)});
    };
    for (const Element& element : voice.children()) {
        const std::string_view tag = element.tag();
        // A symbol takes the current beat without advancing it and so belongs to the note that
        // follows: symbol, quarter note, symbol gives beats 0 and 1.
        if (tag == "Harmony") {
            std::string symbol = harmony_symbol(element);
            if (!symbol.empty()) measure.chords.push_back({beat, std::move(symbol)});
        } else if (tag == "StaffText") {
            const auto text = strip(element.descendant_text("text"));
            if (is_chord(text)) {
                measure.chords.push_back({beat, normalized(text)});
            } else {
                annotation(AnnotationKind::small_text, text);
            }
        } else if (tag == "RehearsalMark") {
            annotation(AnnotationKind::rehearsal_mark, element.descendant_text("text"));
        } else if (tag == "Expression") {
            annotation(AnnotationKind::expression, element.descendant_text("text"));
        } else if (tag == "Chord" || tag == "Rest") {
            // Lyrics are children of their note and must be read before its length is added, or
            // they would land on the next beat.
            for (const Element& verse : element.children("Lyrics")) {
                for (const Element& syllable : verse.children("text")) {
                    annotation(AnnotationKind::small_text, strip(syllable.text()));
                }
            }
            beat += note_length(element, measure.time_signature.numerator);
            if (!std::isfinite(beat)) throw OverflowError("A measure of the score is too long");
        }
    }
}

/// Without a voice, chord symbols that no note places are spread evenly over the bar.
void spread_unplaced_chords(const Element& element, Measure& measure) {
    // Symbols that the walk has placed already are not added again, nor are repeats among the
    // rest.
    std::set<std::string> seen;
    for (const ChartChord& chord : measure.chords) seen.insert(chord.symbol);

    const std::vector<Element> harmonies = element.descendants("Harmony");
    const auto beats = static_cast<double>(measure.time_signature.numerator);
    for (std::size_t i = 0; i < harmonies.size(); ++i) {
        std::string symbol = harmony_symbol(harmonies[i]);
        if (symbol.empty() || !seen.insert(symbol).second) continue;
        // The index counts skipped harmonies too, so the others keep their share of the bar: of
        // four in 4/4 with the second a repeat, the rest stand at 0, 2 and 3.
        const double beat = static_cast<double>(i) * beats / static_cast<double>(harmonies.size());
        measure.chords.push_back({beat, std::move(symbol)});
    }
}

}  // namespace

std::vector<Measure> read_measures(const Element& document, const ChordTest& is_chord) {
    std::vector<Measure> measures;
    // Lives outside the loop so that a measure without a signature keeps the last one; a score
    // that gives none is in 4/4.
    TimeSignature signature;
    for (const Element& element : measure_elements(document)) {
        signature.numerator = integer_or(signature_text(element, "sigN"), signature.numerator);
        signature.denominator = integer_or(signature_text(element, "sigD"), signature.denominator);

        Measure measure;
        // Without a number of its own, a measure is numbered by its place in the staff, from 1.
        measure.number = integer_or(element.attribute("number"), std::ssize(measures) + 1);
        measure.time_signature = signature;
        measure.break_after = ends_line(element);

        const auto voice = element.child("voice");
        read_voice(voice.value_or(element), is_chord, measure);
        if (!voice) spread_unplaced_chords(element, measure);
        measures.push_back(std::move(measure));
    }
    return measures;
}

}  // namespace vorlane::score
