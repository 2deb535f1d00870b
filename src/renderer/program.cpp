/*
 * Carries one run from the command line to the written score. run_as_program prepares the console
 * and calls run_command_line, which either checks the stages or parses the options, has
 * read_lead_sheet collect the inputs, renders them and writes the result. The metro is read before
 * the other inputs, because chords, lyrics and melody are all placed by its beats and anchor.
 */
#include "renderer/program.hpp"

#include <string>

#include "python/command_line.hpp"
#include "python/replace_file.hpp"
#include "renderer/beats.hpp"
#include "renderer/conversions.hpp"
#include "renderer/input_files.hpp"
#include "renderer/music21.hpp"
#include "renderer/score_document.hpp"
#include "renderer/self_check.hpp"

namespace vorlane::renderer {

using namespace python;
using namespace nb::literals;

namespace {

constexpr double default_grid = 0.25;  // beats
// Makes 0.25 beats the shortest melody note, which is also the shortest entry of readable_values.
constexpr double melody_steps_per_beat = 4.0;

// Asked before parsing, because the parser insists on the required options. The flag counts only
// as the sole argument; next to others it goes to the parser.
bool self_check_requested() {
    const nb::list arguments(import_from("sys", "argv"));
    return arguments.size() == 2 && nb::object(arguments[1]).equal(nb::str("--self-check"));
}

nb::object parse_options() {
    const nb::object path = import_from("pathlib", "Path");
    return CommandLine("Writes a lead sheet from a beat grid and a chord timeline.")
        .add("--title", "required"_a = true)
        .required_path("--chords")
        .required_path("--metro")
        .required_path("--out")
        .add("--grid", "type"_a = builtin("float"), "default"_a = default_grid)
        .add("--lyrics", "type"_a = path,
             "help"_a = "word-timestamped lyrics JSON from VLVocalTranscriber")
        .add("--melody", "type"_a = path, "help"_a = "note events JSON from VLMelodyTranscriber")
        .add("--key", "default"_a = "",
             "help"_a = "key name (e.g. F, C#m) for the key signature and spelling")
        .add("--clef", "choices"_a = nb::make_tuple("treble", "bass"), "default"_a = "treble")
        .add("--nashville", "action"_a = "store_true",
             "help"_a = "imprime los acordes como números (NNS)")
        .flag("--modern-text-chords")
        .flag("--hide-title")
        .add("--max-measures", "type"_a = builtin("int"))
        .parse();
}

// `name` is the attribute that the parser derives from the flag: `--max-measures` is read as
// `max_measures`.
template <typename T>
T option(nb::handle options, const char* name) {
    return from_python<T>(nb::getattr(options, name));
}

LeadSheet read_lead_sheet(nb::handle options) {
    const auto key = option<std::string>(options, "key");
    const bool nashville = option<bool>(options, "nashville");

    const Metro metro = read_metro(option<Path>(options, "metro"));
    std::vector<TimelineRow> chords = parse_chords(option<Path>(options, "chords"));
    if (nashville) {
        // Renamed here because chord_segments below takes its labels from these rows.
        for (TimelineRow& row : chords) row.label = nashville_name(row.label, key);
    }

    LeadSheet sheet;
    sheet.title = option<std::string>(options, "title");
    sheet.hide_title = option<bool>(options, "hide_title");
    // `--nashville` switches text chords on even without `--modern-text-chords`, while the key
    // signature still follows `--key`.
    sheet.style = {.meter = metro.meter,
                   .key_fifths = key_fifths(key),
                   .clef = option<Clef>(options, "clef"),
                   .text_chords = nashville || option<bool>(options, "modern_text_chords")};
    sheet.max_measures = measure_limit(nb::getattr(options, "max_measures"));
    sheet.segments = chord_segments(chords, metro.beats, metro.anchor,
                                    option<double>(options, "grid"), metro.meter.beats_per_bar);
    // Lyrics and melody are optional; without the file the sheet's list stays empty.
    if (const auto file = option<std::optional<Path>>(options, "lyrics")) {
        sheet.lyrics = read_lyrics(*file, metro);
    }
    if (const auto file = option<std::optional<Path>>(options, "melody")) {
        sheet.melody = quantized_melody(*file, melody_steps_per_beat, PolishOptions{}, metro.beats,
                                        metro.anchor);
    }
    return sheet;
}

}  // namespace

int run_command_line() {
    if (self_check_requested()) {
        self_check();
        print_line("self-check ok");
        return 0;
    }
    const nb::object options = parse_options();
    const auto out = option<Path>(options, "out");
    const nb::str score = to_str(render(read_lead_sheet(options), Music21()));
    // The score is complete by now, so a failure while reading or rendering leaves an existing
    // output file as it was.
    replace_text(out, score);
    print_line("wrote " + out.text());
    return 0;
}

int run_as_program() {
    // The help text is not all ASCII, and a console may be.
    const nb::object out = import_from("sys", "stdout");
    // A character that the console cannot encode is then printed as an escape and does not raise
    // UnicodeEncodeError. This must precede parsing, which may print the help. A replacement
    // stdout such as io.StringIO has no `reconfigure` and is left alone.
    if (nb::hasattr(out, "reconfigure")) out.attr("reconfigure")("errors"_a = "backslashreplace");
    return run_command_line();
}

}  // namespace vorlane::renderer
