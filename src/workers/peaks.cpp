/*
 * Turns one audio file into a Python dict of peak levels and duration. peaks first tries
 * soundfile; when open_stream gives None, decoded_peaks has the whole file decoded through ombrisk
 * instead. Either way the samples pass through a PeakEnvelope, and waveform builds the result from
 * it.
 */
#include "workers/peaks.hpp"

#include <cstdint>

#include "python/arrays.hpp"
#include "support/numbers.hpp"
#include "workers/peak_envelope.hpp"

namespace vorlane::workers {
namespace {

using namespace nb::literals;
using namespace python;

constexpr int kBlockFrames = 131072;

nb::dict waveform(const PeakEnvelope& envelope, double frames, nb::handle sample_rate) {
    nb::list levels;
    for (const float level : envelope.normalised_levels()) levels.append(double{level});
    nb::dict result;
    result["peaks"] = levels;
    result["duration"] = divide(frames, to_float(sample_rate));
    return result;
}

/// A `SoundFile`, or None if libsndfile cannot open the file.
nb::object open_stream(nb::handle file) {
    const nb::object sound_file = import_from("soundfile", "SoundFile");
    try {
        return sound_file(file);
    } catch (const nb::python_error& error) {
        // soundfile takes a name that is not in the system's encoding only as bytes.
        if (error.matches(PyExc_UnicodeEncodeError)) {
            // The retry goes through the same handlers, so a bytes name that libsndfile cannot
            // open still ends in None.
            return open_stream(import_from("os", "fsencode")(file));
        }
        if (!error.matches(PyExc_RuntimeError)) throw;  // the base class of LibsndfileError
        return nb::none();
    }
}

template <typename Sample>
void fold_stream(nb::handle stream, PeakEnvelope& envelope) {
    const nb::str dtype = to_str(dtype_name<Sample>());
    while (true) {
        // With always_2d even mono arrives as frames by channels, so shape(1) is the channel count
        // that accumulate needs. At the end of the stream read returns an empty array, which ends
        // the loop.
        const InputArray<Sample> block(
            stream.attr("read")(kBlockFrames, "dtype"_a = dtype, "always_2d"_a = true),
            "the audio");
        if (block.size() == 0) return;
        envelope.accumulate(block.values(), block.shape(1));
    }
}

nb::dict streamed_peaks(nb::handle stream, std::size_t bins) {
    // The count that the stream declares sets both the bin width and the duration: 441000 frames
    // at 44100 Hz make 10 seconds.
    const std::int64_t frames = to_index(stream.attr("frames"));
    PeakEnvelope envelope(bins, static_cast<std::uint64_t>(frames));
    // Converting to float costs several times the rest, and scaling by 2^-15 afterwards is exact.
    if (text_of(stream.attr("subtype")) == "PCM_16") {
        fold_stream<std::int16_t>(stream, envelope);
    } else {
        fold_stream<float>(stream, envelope);
    }
    return waveform(envelope, static_cast<double>(frames), stream.attr("samplerate"));
}

nb::dict decoded_peaks(nb::handle file, std::size_t bins) {
    const nb::object audio = import_from("ombrisk", "read_audio")(file);
    // The first item holds the samples as frames by channels, the second the sample rate.
    const InputArray<float> samples(audio[0], "the audio");
    PeakEnvelope envelope(bins, samples.shape(0));
    envelope.accumulate(samples.values(), samples.shape(1));
    return waveform(envelope, static_cast<double>(samples.shape(0)), audio[1]);
}

}  // namespace

nb::dict peaks(nb::handle file, std::size_t bins) {
    const nb::object stream = open_stream(file);
    if (stream.is_none()) return decoded_peaks(file, bins);
    nb::dict result;
    // Only a failed open leads to decoded_peaks; an error while streaming does not. The callback
    // hands its dict out through the captured result.
    with_context(stream, [&](nb::handle opened) { result = streamed_peaks(opened, bins); });
    return result;
}

}  // namespace vorlane::workers
