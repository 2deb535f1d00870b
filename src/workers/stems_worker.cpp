/*
 * Reports the waveforms of a song and its four stems, after separating the song if asked.
 * stems_main runs separate only with --separate, but looks for the stems under --out in either
 * case, so without the flag they must already be there. The tracks then go through the waveform
 * cache into one "stems-ready" event.
 */
#include "workers/stems_worker.hpp"

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "python/command_line.hpp"
#include "python/paths.hpp"
#include "support/errors.hpp"
#include "workers/events.hpp"
#include "workers/peak_envelope.hpp"
#include "workers/peaks.hpp"
#include "workers/waveform_cache.hpp"

namespace vorlane::workers {
namespace {

using namespace nb::literals;
using namespace python;

// Each name serves as both file name and track id, and the order here is the order of the reported
// tracks.
constexpr std::array kStems = {"vocals", "drums", "bass", "other"};

Path stem_file(const Path& folder, const char* stem) {
    return folder / (std::string(stem) + ".wav");
}

Path find_stem_folder(const Path& out) {
    // The first folder that holds all four files wins. Stems are not gathered from both: two in
    // each folder count as none.
    for (const Path& folder : {out, out / "demucs/htdemucs"}) {
        const auto present = [&](const char* stem) { return stem_file(folder, stem).is_file(); };
        if (std::all_of(kStems.begin(), kStems.end(), present)) return folder;
    }
    throw RuntimeError("The engine did not produce all four stems");
}

void separate(const Path& audio, const Path& out, const Path& model_folder) {
    // Importing first means that a failed import leaves no new folder and no progress event.
    const nb::object separate_stems = import_from("ombrisk", "separate_stems");
    out.make_folders();
    emit("stems-progress",
         {{"message", to_str("Separating voice, drums, bass and other instruments")},
          {"progress", nb::float_(0.08)}});
    separate_stems(audio.object(), out.object(), model_folder.object());
}

}  // namespace

void stems_main() {
    const nb::object options = CommandLine()
                                   .required_path("--root")
                                   .add("--audio", "required"_a = true)  // reported back as spelt
                                   .required_path("--out")
                                   .path("--cache")
                                   .flag("--separate")
                                   .parse();
    const Path engine_folder = Path(options.attr("root")) / "engine";
    const nb::object audio = options.attr("audio");
    const Path out(options.attr("out"));

    // Must precede the separation and the waveforms, since both import modules by name when they
    // run.
    prepend_search_path(engine_folder.object());
    if (truthy(options.attr("separate")))
        separate(Path(audio), out, engine_folder / "models/demucs");

    const Path folder = find_stem_folder(out);
    std::vector<Track> tracks;
    tracks.reserve(kStems.size() + 1);
    for (const char* stem : kStems)
        tracks.push_back({to_str(stem), stem_file(folder, stem).object()});
    // The song comes last, as the fifth track. The cache compares its sources in order, so
    // reordering the tracks makes saved waveforms unusable.
    tracks.push_back({to_str("song"), audio});
    emit("stems-ready",
         {{"tracks", waveform_tracks(tracks, optional_path(options.attr("cache")), kDefaultBins)}});
}

}  // namespace vorlane::workers
