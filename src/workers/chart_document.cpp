/*
 * Builds the chart document from the files in an analysis folder and stores it in the same folder.
 * The summary, the beat data and the score are read first, then the beats are tied to the
 * measures, and the outcome is turned into a sync object with fresh ids. Beat times are kept
 * twice: as doubles for the placing, and as the Python objects that go into the document. Building
 * writes nothing; storing is a separate call.
 */
#include "workers/chart_document.hpp"

#include <string>
#include <utility>
#include <vector>

#include "python/json.hpp"
#include "python/replace_file.hpp"
#include "support/errors.hpp"
#include "workers/beat_sync.hpp"

namespace vorlane::workers {
namespace {

using namespace nb::literals;
using namespace python;

constexpr int kDocumentVersion = 2;
// Both the file that is read and the name recorded in the document.
constexpr const char* kScoreName = "chart.mscx";

/// Unlike `float()`, this refuses text: the times are copied into the document as they are.
double seconds(nb::handle time) {
    const double value = PyFloat_AsDouble(time.ptr());
    // -1 is also a valid time, so only the pending Python error tells a failure from a value.
    if (value == -1 && PyErr_Occurred()) throw nb::python_error();
    return value;
}

// Keeps the parsed objects, so that a time read as an integer is written as one again.
nb::list beat_times(const nb::object& metro) {
    nb::list times;
    for (const nb::handle beat : nb::object(metro["beats"])) times.append(beat["t"]);
    return times;
}

// Unlike the renderer (renderer/input_files.cpp), the chart document takes the beats from the top
// level and looks into "initial" only for a first downbeat that is missing there.
double first_downbeat(const nb::object& metro) {
    const nb::object initial = metro.attr("get")("initial", nb::dict());
    // The default above serves only a missing key. A null "initial" arrives as None and is refused
    // here.
    if (!nb::isinstance<nb::dict>(initial)) {
        throw TypeError("'initial' in metro.json must be an object");
    }
    // The inner lookup runs even when "db_time" is present at the top, which is why "initial" has
    // to be a dict in either case. With neither present the downbeat is 0.
    return seconds(metro.attr("get")("db_time", initial.attr("get")("db_time", 0)));
}

std::int64_t beats_per_measure(const nb::object& meter) {
    if (!nb::isinstance<nb::str>(meter)) {
        throw ValueError("'meter' in analysis.json must be a text such as 4/4");
    }
    // "6/8" gives 6, and a text without a slash is converted whole, so "3" gives 3. Zero and
    // negative meters pass here and are refused by synchronise_beats(), provided there are beats.
    return to_int(nb::object(meter.attr("partition")("/")[0]));
}

BeatSync place_beats(const nb::object& metro, const nb::list& times, std::int64_t meter,
                     std::size_t measure_count) {
    std::vector<double> beats;
    for (const nb::handle time : times) beats.push_back(seconds(time));
    // Without beats the downbeat is not looked up, so a malformed "initial" is no error then.
    const double downbeat = beats.empty() ? 0 : first_downbeat(metro);
    return synchronise_beats(beats, downbeat, meter, measure_count);
}

// Indexes `times` and `measures` with what synchronise_beats() returned, so both must be the very
// lists whose contents and length it was given.
nb::dict sync_object(const BeatSync& placed, const nb::list& times, const nb::object& measures) {
    const nb::object new_uuid = import_from("uuid", "uuid4");
    nb::list beats;
    for (const SyncBeat& beat : placed.beats) {
        nb::dict entry;
        // A new random id for each beat, so two builds from the same folder differ.
        entry["id"] = nb::str(new_uuid());
        entry["baseTime"] = times[beat.beat];
        entry["beatIndex"] = beat.place;
        entry["measureID"] = measures[beat.measure]["id"];
        entry["isDownbeat"] = beat.place == 0;
        beats.append(entry);
    }
    // Beats before the first measure have no measure to refer to, so only their times are kept.
    nb::list pre_roll;
    for (std::size_t beat = 0; beat < placed.pre_roll_beats; ++beat) pre_roll.append(times[beat]);

    nb::dict sync;
    sync["beats"] = beats;
    sync["anchors"] = nb::list();
    sync["globalOffset"] = 0;
    sync["preRollBeatTimes"] = pre_roll;
    sync["source"] = "detectedBeats";
    return sync;
}

/// Now, in UTC and whole seconds: 2026-12-30T09:38:30Z.
nb::object time_stamp() {
    return import_from("time", "strftime")("%Y-%m-%dT%H:%M:%SZ", import_from("time", "gmtime")());
}

// A new document has no earlier creation date, so both stamps take the same value.
nb::dict metadata_object(nb::handle title, const nb::object& now) {
    nb::dict metadata;
    metadata["title"] = title;
    metadata["artist"] = "Local";
    metadata["createdAt"] = now;
    metadata["updatedAt"] = now;
    return metadata;
}

nb::dict style_object() {
    nb::dict style;
    style["chordFontFamily"] = "Sora";
    style["textFontFamily"] = "Sora";
    style["musicFontFamily"] = "Leland";
    style["chordFontSize"] = 24;
    style["measuresPerRow"] = 4;
    style["chordEncoding"] = "harmony";
    return style;
}

nb::dict heading_object(const nb::object& infer_key, const Path& timeline,
                        const nb::object& summary) {
    nb::dict heading;
    heading["key"] = infer_key(timeline.object());
    // Stored as text in Python's spelling: a bpm of 120.0 becomes "120.0".
    heading["bpm"] = builtin("str")(summary["bpm"]);
    return heading;
}

}  // namespace

nb::dict chart_document(const Path& out, nb::handle title) {
    // Imported before any file is read, so a missing reader is reported first.
    const nb::object read_score = import_from("ruskelin", "read_mscx");
    const nb::object summary = read_json(out / "analysis.json", Encoding::platform_default);
    const nb::object metro = read_json(out / "metro.json", Encoding::platform_default);
    const nb::list times = beat_times(metro);
    // A meter that is not text fails here, before the score is opened.
    const std::int64_t meter = beats_per_measure(summary["meter"]);
    const nb::object measures = read_score((out / kScoreName).object());
    // The number of measures limits the placing, which keeps each beat's measure index inside
    // `measures`.
    const BeatSync placed = place_beats(metro, times, meter, nb::len(measures));
    nb::dict sync = sync_object(placed, times, measures);
    // The key is asked for last, when the beats have their ids and the clock has been read.
    const nb::object infer_key = import_from("VLServer", "infer_key");
    const nb::object now = time_stamp();

    nb::dict chart;
    chart["version"] = kDocumentVersion;
    // The whole summary is embedded, while the heading repeats its bpm as text.
    chart["analysis"] = summary;
    chart["metadata"] = metadata_object(title, now);
    chart["style"] = style_object();
    chart["sourceMSCXFilename"] = kScoreName;
    chart["heading"] = heading_object(infer_key, out / "chords.txt", summary);
    chart["measures"] = measures;
    chart["sections"] = nb::list();
    chart["notes"] = "";
    chart["sync"] = std::move(sync);
    return chart;
}

void write_chart_document(const Path& out, const nb::dict& chart) {
    // The encoder would let NaN and Infinity through, and the application could not open the chart.
    const nb::object text =
        import_from("json", "dumps")(chart, "indent"_a = 2, "allow_nan"_a = false);
    // The text is complete before the file is touched, so a value that JSON refuses leaves an
    // older chart as it was.
    replace_text(out / "chart.vorlanechart", text);
}

}  // namespace vorlane::workers
