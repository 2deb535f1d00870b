/*
 * Runs the analysis worker as the process's arguments ask. It configures the engine for the root
 * folder, then either reports diagnostics and stops, or analyses the audio unless a conversion was
 * asked for. Both of the latter routes end by building the chart from the output folder, writing
 * it there and reporting its number of measures. The analyser's return value is not used; the
 * chart step works from the folder.
 */
#include "workers/analysis_worker.hpp"

#include <string>

#include "python/command_line.hpp"
#include "python/paths.hpp"
#include "support/errors.hpp"
#include "workers/chart_document.hpp"
#include "workers/events.hpp"
#include "workers/probe.hpp"

namespace vorlane::workers {
namespace {

using namespace python;

nb::object parse_options() {
    return CommandLine()
        .required_path("--root")
        .path("--audio")
        .path("--out")
        .add("--title")
        .flag("--convert")
        .flag("--probe")
        .flag("--bass")
        .parse();
}

/// The parser cannot insist on these paths, because a probe needs none.
Path needed_path(const nb::object& options, const char* name) {
    const nb::object path = options.attr(name);
    if (path.is_none()) throw ValueError(std::string("The option --") + name + " is required.");
    return Path(path);
}

void report_progress(nb::handle message, nb::handle fraction) {
    emit("progress", {{"message", message}, {"progress", fraction}});
}

// Picks the analyser by platform, then calls it with the same five arguments either way.
void analyse_song(const Path& root, const nb::object& options) {
    if (platform() == Platform::other) {
        throw RuntimeError(
            "The original engine is currently available on macOS; "
            "Linux audio analysis is not implemented.");
    }
    nb::object analyse;
    if (platform() == Platform::macos) {
        analyse = import_from("tamsorel", "analyze");
    } else {
        // Must come before the import below, which searches the path as it stands at that moment.
        prepend_search_path(root.object());
        const Path model_folder = root / "translated-models";
        const nb::object models =
            import_from("selvinor", "TranslatedModels")(model_folder.object());
        analyse = models.attr("analyze_audio");
    }
    Path audio = needed_path(options, "audio");
    Path out = needed_path(options, "out");
    if (platform() == Platform::macos) {
        audio = audio.resolved();
        out = out.resolved();
    }
    // The analyser gets a Python callable that turns each message and fraction into a "progress"
    // event.
    analyse(audio.object(), out.object(), options.attr("title"), options.attr("bass"),
            nb::cpp_function(report_progress));
}

}  // namespace

void analysis_main() {
    const nb::object options = parse_options();
    const Path root(options.attr("root"));
    // Needed for a conversion as well, because chart_document() imports VLServer, which this call
    // makes importable.
    const Path engine_folder(import_from("tamsorel", "configure")(root.object()));
    if (truthy(options.attr("probe"))) {
        report_diagnostics(root, engine_folder);
        return;
    }
    if (!truthy(options.attr("convert"))) analyse_song(root, options);

    // With --convert nothing has checked this option yet, as analyse_song() was skipped.
    const Path out = needed_path(options, "out");
    const nb::dict chart = chart_document(out, options.attr("title"));
    write_chart_document(out, chart);
    const nb::object measures = chart["measures"];
    // Sent after the file is written, so whoever receives it can open the chart at once.
    emit("complete", {{"measures", nb::int_(nb::len(measures))}});
}

}  // namespace vorlane::workers
