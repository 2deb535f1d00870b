// The stems worker: one song to its four stems and their waveforms.
#include <cstdint>
#include <vector>

#include "python/interpreter.hpp"
#include "python/paths.hpp"
#include "support/errors.hpp"
#include "workers/events.hpp"
#include "workers/peak_envelope.hpp"
#include "workers/peaks.hpp"
#include "workers/stems_worker.hpp"
#include "workers/waveform_cache.hpp"

namespace vorlane::workers {
namespace {

using namespace nb::literals;
using namespace python;

// The test comes before the cast, which would turn -1 into an enormous number of bins.
std::size_t to_bins(nb::handle bins) {
    const std::int64_t count = to_index(bins);
    if (count < 1) throw ValueError("bins must be at least 1");
    return static_cast<std::size_t>(count);
}

// Accepts any iterable and keeps its order. Each entry is converted to a tuple, so a list of two
// serves as well as a tuple; any other length is a ValueError.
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

// The name given here becomes part of the init function Python looks up, so it must match the name
// under which the module is imported.
NB_MODULE(dravelle, m) {
    using namespace vorlane;
    using namespace vorlane::workers;

    python::prepare_module(m, "The stems worker: a song's four stems, and their waveforms.");

    bind_emit(m);
    // `bins` is taken as a plain handle so that to_bins() judges it: 0 or -1 is a ValueError with
    // its own message, not a failed argument match.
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
            // All three arguments are converted before the call, so a bad pair or bin count fails
            // before any waveform is measured.
            return waveform_tracks(to_tracks(files), optional_path(cache), to_bins(bins));
        },
        "files"_a, "cache"_a = nb::none(), "bins"_a = kDefaultBins,
        "One {\"id\", \"file\", \"peaks\", \"duration\"} for each (id, path) pair of `files`.\n\n"
        "With `cache`, the path of a JSON file, the waveforms are stored there and reused until a\n"
        "file changes its place, size or modification time.");
    // Bound without the guard that `run` adds, so an exception that leaves stems_main reaches the
    // Python caller.
    m.def("main", stems_main, "Separate and measure a song, as the process's arguments ask.");
    // After an ordinary failure this returns 1 and raises nothing, so the caller has to pass the
    // status on.
    m.def(
        "run", [] { return run_guarded(stems_main, AfterError::exit_quietly); },
        "The program: `main`, with a failure reported as an \"error\" event. Returns the status.");
}
