// The stems worker: one song to its four stems and their waveforms.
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

constexpr std::array kStems = {"vocals", "drums", "bass", "other"};

Path stem_file(const Path& folder, const char* stem) {
    return folder / (std::string(stem) + ".wav");
}

Path find_stem_folder(const Path& out) {
    for (const Path& folder : {out, out / "demucs/htdemucs"}) {
        const auto present = [&](const char* stem) { return stem_file(folder, stem).is_file(); };
        if (std::all_of(kStems.begin(), kStems.end(), present)) return folder;
    }
    throw RuntimeError("The engine did not produce all four stems");
}

void separate(const Path& audio, const Path& out, const Path& model_folder) {
    const nb::object separate_stems = import_from("ombrisk", "separate_stems");
    out.make_folders();
    emit("stems-progress",
         {{"message", to_str("Separating voice, drums, bass and other instruments")},
          {"progress", nb::float_(0.08)}});
    separate_stems(audio.object(), out.object(), model_folder.object());
}

std::optional<Path> optional_path(nb::handle path) {
    if (path.is_none()) return std::nullopt;
    return Path(path);
}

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

    prepend_search_path(engine_folder.object());
    if (truthy(options.attr("separate")))
        separate(Path(audio), out, engine_folder / "models/demucs");

    const Path folder = find_stem_folder(out);
    std::vector<Track> tracks;
    tracks.reserve(kStems.size() + 1);
    for (const char* stem : kStems)
        tracks.push_back({to_str(stem), stem_file(folder, stem).object()});
    tracks.push_back({to_str("song"), audio});
    emit("stems-ready",
         {{"tracks", waveform_tracks(tracks, optional_path(options.attr("cache")), kDefaultBins)}});
}

std::size_t to_bins(nb::handle bins) {
    const std::int64_t count = to_index(bins);
    if (count < 1) throw ValueError("bins must be at least 1");
    return static_cast<std::size_t>(count);
}

std::vector<Track> to_tracks(nb::handle files) {
    std::vector<Track> tracks;
    for (const nb::handle entry : files) {
        const nb::tuple pair(entry);
        if (pair.size() != 2) throw ValueError("files must hold (id, path) pairs");
        tracks.push_back({pair[0], pair[1]});
    }
    return tracks;
}

}  // namespace
}  // namespace vorlane::workers

NB_MODULE(dravelle, m) {
    using namespace vorlane;
    using namespace vorlane::workers;

    python::prepare_module(m, "The stems worker: a song's four stems, and their waveforms.");

    bind_emit(m);
    m.def(
        "peaks", [](nb::handle file, nb::handle bins) { return peaks(file, to_bins(bins)); },
        "file"_a, "bins"_a = kDefaultBins,
        "The waveform of an audio file: {\"peaks\": levels, \"duration\": seconds}.\n\n"
        "Each of the `bins` levels (at least 1) is its bin's loudest sample on any channel, "
        "scaled\n"
        "so that the loudest bin is 1 and rounded to five decimals. The last bin takes the frames\n"
        "that are left over. A sample that is not finite is a ValueError.");
    m.def(
        "waveform_tracks",
        [](nb::handle files, nb::handle cache, nb::handle bins) {
            return waveform_tracks(to_tracks(files), optional_path(cache), to_bins(bins));
        },
        "files"_a, "cache"_a = nb::none(), "bins"_a = kDefaultBins,
        "One {\"id\", \"file\", \"peaks\", \"duration\"} for each (id, path) pair of `files`.\n\n"
        "With `cache`, the path of a JSON file, the waveforms are stored there and reused until a\n"
        "file changes its place, size or modification time.");
    m.def("main", stems_main, "Separate and measure a song, as the process's arguments ask.");
    m.def(
        "run", [] { return run_guarded(stems_main, AfterError::exit_quietly); },
        "The program: `main`, with a failure reported as an \"error\" event. Returns the status.");
}
