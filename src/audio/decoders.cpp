/*
 * Decodes a file with soundfile and, if that fails with a runtime error, with the decoder of the
 * platform. The macOS route converts to a temporary WAV file and goes back through soundfile. All
 * routes end in the same check for a pair of values, which does not look at the samples
 * themselves.
 */
#include "audio/decoders.hpp"

#include <string>

#include "python/paths.hpp"
#include "support/errors.hpp"

namespace vorlane::audio {
namespace {

using namespace nb::literals;
using namespace python;

Audio from_pair(const nb::object& pair) {
    const nb::tuple values(pair);
    if (values.size() != 2) throw ValueError("A decoder must return the samples and their rate.");
    return {values[0], values[1]};
}

Audio decode_with_soundfile(nb::handle file) {
    // `always_2d` gives a mono file the shape frames x 1, so later code can rely on two axes.
    return from_pair(
        import_from("soundfile", "read")(file, "dtype"_a = "float32", "always_2d"_a = true));
}

Audio decode_with_afconvert(nb::handle file) {
    std::string source = text_of(file);
    if (source.starts_with('-')) source.insert(0, "./");  // or it would be read as an option

    Audio audio;
    // The folder is deleted when the context ends, so the WAV file has to be read inside it.
    with_context(import_from("tempfile", "TemporaryDirectory")(), [&](nb::handle folder) {
        const Path wav = Path(folder) / "decoded.wav";
        const nb::list command(nb::make_tuple("/usr/bin/afconvert", to_str(source), wav.str(), "-f",
                                              "WAVE", "-d", "LEF32"));
        // `check` turns a failed conversion into an exception, before the output file is opened.
        import_from("subprocess", "run")(command, "check"_a = true, "capture_output"_a = true);
        audio = decode_with_soundfile(wav.object());
    });
    return audio;
}

}  // namespace

Audio decode(nb::handle file) {
    const nb::object library_error = import_from("soundfile", "LibsndfileError");
    try {
        return decode_with_soundfile(file);
    } catch (const nb::python_error& error) {
        // Other kinds of error, such as a MemoryError, say nothing about the format and are passed
        // on.
        if (!error.matches(PyExc_RuntimeError) && !error.matches(library_error)) throw;
    }
    switch (platform()) {
        case Platform::windows:
            return from_pair(import_from("pellumar", "read_media_foundation")(file));
        case Platform::macos:
            return decode_with_afconvert(file);
        case Platform::other:
            break;
    }
    throw RuntimeError(
        "This audio format could not be decoded. Import a WAV, AIFF, FLAC or MP3 file.");
}

}  // namespace vorlane::audio
