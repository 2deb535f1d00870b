#include "renderer/input_files.hpp"

#include <algorithm>
#include <string>
#include <utility>

#include "python/json.hpp"
#include "renderer/beats.hpp"
#include "renderer/conversions.hpp"
#include "support/errors.hpp"
#include "support/text.hpp"

namespace vorlane::renderer {

using namespace python;

namespace {

nb::dict as_object(nb::handle value, std::string_view what) {
    if (!nb::isinstance<nb::dict>(value))
        throw TypeError(std::string(what) + " must be a JSON object.");
    return nb::borrow<nb::dict>(value);
}

nb::list as_list(nb::handle value, const char* key) {
    if (!nb::isinstance<nb::list>(value))
        throw TypeError('"' + std::string(key) + "\" must be a list.");
    return nb::borrow<nb::list>(value);
}

/// The list that a transcriber's document holds under `key`; empty when it has no such key.
nb::list transcribed_entries(const Path& file, const char* key) {
    const nb::dict document = as_object(read_json(file, Encoding::utf8), file.name());
    return contains(document, key) ? as_list(nb::object(document[key]), key) : nb::list();
}

/// An integer of any size, or a number or text that `int` accepts; `what` names it when it is
/// absurd.
std::int64_t whole_number(nb::handle value, std::string_view what) {
    try {
        return to_int(value);
    } catch (const nb::python_error& error) {
        if (!error.matches(PyExc_OverflowError)) throw;
    }
    throw ValueError("Cannot place " + std::string(what) + ": the number is too large.");
}

/// The first time signature; 4/4 when there is none or it cannot be read.
Meter meter_of(const nb::dict& metro) {
    const nb::object signatures = metro.attr("get")("time_signatures");
    if (!truthy(signatures)) return {};
    const nb::dict first =
        as_object(nb::object(as_list(signatures, "time_signatures")[0]), "A time signature");
    const nb::str signature(nb::handle(first.attr("get")("signature", "4/4")));
    const nb::object match = import_from("re", "fullmatch")(R"((\d+)/(\d+))", signature);
    if (match.is_none()) return {};

    const auto number = [&](int group) {
        return std::max<std::int64_t>(
            1, whole_number(match.attr("group")(group), "the time signature"));
    };
    const Meter meter{number(1), number(2)};
    require_bar_length(meter.beats_per_bar);
    return meter;
}

}  // namespace

// metro.json has three readers, each with its own rule for "initial": this one, the chart
// document's (workers/chart_document.cpp) and the macOS tempo figure's (macos/metro_document.cpp).
Metro read_metro(const Path& file) {
    nb::dict document = as_object(read_json(file, Encoding::utf8), file.name());
    // The native rhythm program wraps its grid in this object.
    if (contains(document, "initial")) {
        document = as_object(nb::object(document["initial"]), "\"initial\"");
    }

    Metro metro;
    for (const nb::handle beat : as_list(nb::object(document["beats"]), "beats")) {
        metro.beats.push_back(require_finite(from_python<double>(beat["t"]), "a beat"));
    }
    if (metro.beats.size() < 2) {
        raise(PyExc_SystemExit, "metro has fewer than 2 beats; cannot build a grid");
    }
    metro.meter = meter_of(document);
    const double downbeat_time = to_float(document.attr("get")("db_time", 0.0));
    metro.anchor = require_finite(raw_beat_coord(downbeat_time, metro.beats), "the first downbeat");
    return metro;
}

// The renderer reads a stamp as Python numbers read its two halves; faltrune's timeline reader
// (chords/timeline.cpp) keeps to the strict mm:ss.ss pattern that the bass merge publishes.
double seconds(std::string_view stamp) {
    const std::size_t colon = stamp.find(':');
    if (colon == std::string_view::npos) {
        throw ValueError("Not a time stamp (minutes:seconds): " + std::string(stamp));
    }
    const double minutes = to_float(builtin("int")(to_str(stamp.substr(0, colon))));
    return minutes * 60.0 + to_float(to_str(stamp.substr(colon + 1)));
}

std::vector<TimelineRow> parse_chords(const Path& file) {
    const std::string text = to_text(file.read_text(Encoding::utf8));
    std::vector<TimelineRow> rows;
    for (const std::string_view line : split_lines(text)) {
        if (line.starts_with('#')) continue;
        const auto [stamp, label] = split_first_word(line);
        if (label.empty()) continue;
        TimelineRow row{seconds(stamp), std::string(label)};
        if (rows.empty() || rows.back() != row) rows.push_back(std::move(row));
    }
    return rows;
}

std::vector<LyricEvent> read_lyrics(const Path& file, const Metro& metro) {
    std::vector<LyricEvent> lyrics;
    for (const nb::handle word : transcribed_entries(file, "words")) {
        const double start = to_float(nb::object(word["s"]));
        lyrics.push_back(
            {beat_coord(start, metro.beats, metro.anchor), text_of(nb::object(word["w"]))});
    }
    return lyrics;
}

std::vector<MelodyEvent> quantized_melody(const Path& file, double step,
                                          const PolishOptions& options,
                                          std::span<const double> beats, double anchor) {
    std::vector<TranscribedNote> notes;
    for (const nb::handle note : transcribed_entries(file, "notes")) {
        notes.push_back({to_float(nb::object(note["s"])), to_float(nb::object(note["e"])),
                         whole_number(nb::object(note["m"]), "a melody note")});
    }
    return polish_melody(snap_melody(notes, beats, anchor, step), options);
}

}  // namespace vorlane::renderer
