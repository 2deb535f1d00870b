/*
 * Serves waveforms from a JSON file while it still matches the tracks, and otherwise computes them
 * with peaks and saves them. identity describes the source files, and load accepts a saved
 * document only if that description, the bin count and the version agree. Reuse is all or nothing:
 * one changed file means that every track is read again. waveform_tracks finally joins the rows to
 * their tracks by position.
 */
#include "workers/waveform_cache.hpp"

#include <limits>

#include "python/json.hpp"
#include "python/replace_file.hpp"
#include "workers/peaks.hpp"

namespace vorlane::workers {
namespace {

using namespace python;

// Raise this when the saved layout or the meaning of the levels changes; otherwise is_reusable
// goes on accepting older files.
constexpr int kCacheVersion = 1;

/// The state of the files now: [id, resolved path, bytes, modification time in ns] for each.
nb::list identity(std::span<const Track> tracks) {
    nb::list rows;
    for (const Track& track : tracks) {
        const Path file(track.file);
        const nb::object status = file.object().attr("stat")();
        // Each row is a list because JSON arrays are read back as lists, and in Python a list
        // never equals a tuple. The whole nanoseconds also avoid the rounding of a float
        // timestamp.
        rows.append(nb::list(nb::make_tuple(track.id, file.resolved().str(), status.attr("st_size"),
                                            status.attr("st_mtime_ns"))));
    }
    return rows;
}

bool is_list_of(nb::handle value, std::size_t length) {
    return nb::isinstance<nb::list>(value) && nb::len(value) == length;
}

bool is_number_up_to(nb::handle value, double limit) {
    // The exact type check keeps out bool, a subclass of int in Python, so a saved true does not
    // pass as the level 1.
    if (!PyFloat_CheckExact(value.ptr()) && !PyLong_CheckExact(value.ptr())) return false;
    const double number = to_float(value);
    // NaN fails both comparisons. Infinity fails the upper one, even for a duration, whose limit
    // is the largest finite double.
    return number >= 0 && number <= limit;
}

bool is_waveform(nb::handle row, std::size_t bins) {
    const nb::object levels = row["peaks"];
    if (!is_list_of(levels, bins)) return false;
    for (const nb::handle level : levels) {
        if (!is_number_up_to(level, 1)) return false;
    }
    return is_number_up_to(row["duration"], std::numeric_limits<double>::max());
}

bool is_reusable(const nb::object& saved, const nb::list& signature, std::size_t bins) {
    // A document without one of these keys raises here, which load treats as a miss.
    const nb::object rows = saved["waveforms"];
    if (!nb::int_(kCacheVersion).equal(saved["version"]) || !nb::int_(bins).equal(saved["bins"]) ||
        !signature.equal(saved["sources"]) || !is_list_of(rows, signature.size())) {
        return false;
    }
    for (const nb::handle row : rows) {
        if (!is_waveform(row, bins)) return false;
    }
    return true;
}

std::optional<nb::list> load(const Path& cache, const nb::list& signature, std::size_t bins) {
    try {
        const nb::object saved = read_json(cache, Encoding::utf8);
        if (is_reusable(saved, signature, bins)) return nb::borrow<nb::list>(saved["waveforms"]);
    } catch (const nb::python_error& error) {
        // Covers a missing file, malformed JSON or a missing key. KeyboardInterrupt and SystemExit
        // do not derive from Exception, so they still stop the program.
        if (!error.matches(PyExc_Exception)) throw;
    }
    return std::nullopt;
}

void store(const Path& cache, const nb::list& signature, std::size_t bins, const nb::list& rows) {
    nb::dict document;
    document["version"] = kCacheVersion;
    document["bins"] = bins;
    document["sources"] = signature;
    document["waveforms"] = rows;
    try {
        cache.parent().make_folders();
        replace_text(cache, to_json(document, JsonStyle::compact));
    } catch (const nb::python_error& error) {
        // A cache that cannot be kept only costs the next run its time.
        if (!error.matches(PyExc_OSError)) throw;
    }
}

nb::list waveforms(std::span<const Track> tracks, const std::optional<Path>& cache,
                   std::size_t bins) {
    // Taken before any audio is read, so that the comparison below can notice a change. It runs
    // without a cache too, so a missing file fails here before the first track is decoded.
    const nb::list signature = identity(tracks);
    if (cache) {
        if (const auto rows = load(*cache, signature, bins)) return *rows;
    }
    nb::list rows;
    for (const Track& track : tracks) rows.append(peaks(track.file, bins));
    // A file that changed while it was read has a waveform that belongs to neither version.
    if (cache && identity(tracks).equal(signature)) store(*cache, signature, bins, rows);
    return rows;
}

}  // namespace

nb::list waveform_tracks(std::span<const Track> tracks, const std::optional<Path>& cache,
                         std::size_t bins) {
    const nb::list rows = waveforms(tracks, cache, bins);
    nb::list result;
    for (std::size_t i = 0; i < tracks.size(); ++i) {
        nb::dict track;
        track["id"] = tracks[i].id;
        track["file"] = builtin("str")(tracks[i].file);
        track["peaks"] = rows[i]["peaks"];
        track["duration"] = rows[i]["duration"];
        result.append(track);
    }
    return result;
}

}  // namespace vorlane::workers
