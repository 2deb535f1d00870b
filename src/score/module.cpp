// ruskelin: reads a .mscx lead sheet back into the measures of the chart document.
#include "python/interpreter.hpp"
#include "score/measures.hpp"
#include "score/notation.hpp"
#include "score/parsed_score.hpp"

namespace vorlane::score {
namespace {

using python::to_str;
using python::to_text;

// Either a no-chord mark or a root with optional accidental, quality, number, alterations,
// parentheses and bass. C7b9(no5)/G passes as root C, number 7, alteration b9, the parentheses and
// bass G.
constexpr const char* kChordPattern =
    R"(^(?:N\.?C\.?|[A-G](?:#|b|♯|♭)?(?:maj|min|m|dim|aug|sus|add|M|Δ|ø|°)?(?:\d{0,2})?)"
    R"((?:[#b♯♭]\d{1,2})*(?:\([^)]*\))?(?:/[A-G](?:#|b|♯|♭)?)?)$)";

nb::str identity() {
    return nb::str(python::import_from("uuid", "uuid4")());
}

// Every record starts from here, so measures, chords and annotations each get an identifier of
// their own.
nb::dict new_record() {
    nb::dict record;
    record["id"] = identity();
    return record;
}

const char* kind_name(AnnotationKind kind) {
    if (kind == AnnotationKind::rehearsal_mark) return "rehearsalMark";
    // Small text is the fallback: a new kind would be exported as smallText until it gets a case
    // here.
    return kind == AnnotationKind::expression ? "expression" : "smallText";
}

nb::dict to_record(const ChartChord& chord) {
    nb::dict record = new_record();
    record["beat"] = chord.beat;
    record["symbol"] = to_str(chord.symbol);
    return record;
}

nb::dict to_record(const Annotation& annotation) {
    nb::dict record = new_record();
    record["kind"] = kind_name(annotation.kind);
    record["beat"] = annotation.beat;
    record["text"] = to_str(annotation.text);
    return record;
}

// Overload resolution picks the `to_record` for the item's type. Measures do not go through here,
// since their overload also needs an index.
template <typename Item>
nb::list to_records(const std::vector<Item>& items) {
    nb::list records;
    for (const Item& item : items) records.append(to_record(item));
    return records;
}

nb::dict to_record(const Measure& measure, std::size_t source_index) {
    nb::dict record = new_record();
    record["number"] = measure.number;
    // The measure's place in the score, from 0. Unlike the number, which the score itself may set,
    // it is unique within one reading.
    record["sourceIndex"] = source_index;
    record["numerator"] = measure.time_signature.numerator;
    record["denominator"] = measure.time_signature.denominator;
    record["chords"] = to_records(measure.chords);
    record["annotations"] = to_records(measure.annotations);
    record["breakAfter"] = measure.break_after;
    record["isHidden"] = false;
    return record;
}

nb::list read_mscx(nb::handle file) {
    // Elements only point into the tree, so it has to stay alive until the measures are read;
    // these own their strings.
    const ElementTree tree = parse_score(file);
    // Taken from the module on each call, so a pattern assigned to `ruskelin.CHORD` in Python is
    // the one used.
    const nb::object chord_pattern = python::import_from("ruskelin", "CHORD");
    const auto is_chord = [&](std::string_view text) {
        // The whole text must match: a sentence that merely begins with a chord name stays an
        // annotation.
        return !chord_pattern.attr("fullmatch")(to_str(text)).is_none();
    };

    nb::list records;
    for (const Measure& measure : read_measures(tree.root(), is_chord)) {
        // The size is read before the record is appended, so the first measure gets index 0.
        records.append(to_record(measure, records.size()));
    }
    return records;
}

void bind_constants(nb::module_& m) {
    nb::dict names;
    int number = first_tpc;
    // Neighbouring names are a fifth apart and get consecutive numbers, starting at `first_tpc`.
    for (const std::string_view name : line_of_fifths) names[nb::int_(number++)] = to_str(name);
    m.attr("TPC") = names;

    const nb::object re = python::import_module("re");
    // Ignoring case also lets lower-case staff text such as am7 count as a chord.
    m.attr("CHORD") = re.attr("compile")(kChordPattern, re.attr("IGNORECASE"));
}

}  // namespace
}  // namespace vorlane::score

// The name here must agree with the one that `read_mscx` imports to find its chord pattern.
NB_MODULE(ruskelin, m) {
    using namespace nb::literals;
    using namespace vorlane;
    using namespace vorlane::score;
    python::prepare_module(m, "Reads a .mscx lead sheet back into the measures of a chart.");
    bind_constants(m);

    m.def("identity", &identity, "A new random identifier: the text of a version 4 UUID.");
    m.def(
        "normalized", [](const nb::str& symbol) { return to_str(normalized(to_text(symbol))); },
        "symbol"_a, "A chord symbol with ♭, ♯, Δ and ° spelled b, #, maj and dim.");
    // The copied tree is a temporary that lasts until the end of the full expression. The element
    // must be used within it, as one kept for a later statement would point at a destroyed tree.
    m.def(
        "harmony", [](nb::handle node) { return to_str(harmony_symbol(copy_tree(node).root())); },
        "node"_a, "The chord symbol of a Harmony element; it may be empty.");
    m.def(
        "duration",
        [](nb::handle node, std::int64_t numerator) {
            return note_length(copy_tree(node).root(), numerator);
        },
        "node"_a, "numerator"_a,
        "The written length of a Chord or Rest element in quarter notes; a whole-measure rest "
        "lasts `numerator`.");
    m.def("read_mscx", &read_mscx, "file"_a,
          "The measures of the score at `file`, each a dict with its time signature, chords, "
          "annotations and line break.\n\n"
          "Beats count quarter notes from the start of their measure. Identifiers are new on every "
          "read. A score without measures raises ValueError.");
}
