/*
 * Reads audio files into checked arrays and stores arrays as 16-bit PCM. Reading decodes, fits the
 * channels and then resamples, so the resampler sees checked samples and no channel that will be
 * dropped. Processed audio is checked and limited first, then takes the same writing path as any
 * other audio.
 */
#include "audio/audio_file.hpp"

#include <cstdint>
#include <numeric>
#include <string>
#include <utility>

#include "audio/samples.hpp"
#include "python/arrays.hpp"
#include "python/replace_file.hpp"

namespace vorlane::audio {
namespace {

using namespace nb::literals;
using namespace python;

// Rates arrive as Python objects, so they are converted and checked here before they reach the
// integer arithmetic.
std::int64_t hertz(nb::handle rate) {
    const std::int64_t value = to_int(rate);
    if (value <= 0) throw ValueError("The sample rate must be positive.");
    return value;
}

template <typename T>
nb::object fit_channels_as(const nb::object& decoded, nb::handle channels) {
    const InputArray<T> input(decoded, "The audio");
    require_valid(input.values());
    const MatrixView<const T> samples = input.matrix();

    // The check above precedes every branch, so samples returned unchanged have passed it too.
    // None equals neither number and therefore keeps all channels.
    if (channels.equal(nb::int_(1))) return to_array(mix_down(samples));
    if (channels.not_equal(nb::int_(2))) return decoded;
    if (samples.columns == 1) return decoded.attr("repeat")(2, "axis"_a = 1);
    // This is `decoded[..., :2]`: a six-channel file keeps its first two channels, without mixing
    // in the other four.
    return decoded[nb::make_tuple(nb::ellipsis(), nb::slice(2))];
}

/// Checks the decoded samples and fits them to `channels`. soundfile gives 32-bit floats, and a
/// platform decoder may give more: the mean of the channels keeps what there is, as NumPy's would.
nb::object fit_channels(const nb::object& decoded, nb::handle channels) {
    const nb::object type = nb::getattr(decoded, "dtype", nb::none());
    // Kind "f" with 4 bytes is float32. Integers, float64 and objects without a dtype take the
    // double path.
    const bool single = !type.is_none() && type.attr("kind").equal(nb::str("f")) &&
                        type.attr("itemsize").equal(nb::int_(4));
    return single ? fit_channels_as<float>(decoded, channels)
                  : fit_channels_as<double>(decoded, channels);
}

nb::object resample(const nb::object& samples, std::int64_t from_hz, std::int64_t to_hz) {
    // The filter works with the reduced ratio: 44100 to 48000 Hz has the common divisor 300, so it
    // goes up by 160 and down by 147.
    const std::int64_t common = std::gcd(from_hz, to_hz);
    const nb::object resampled = import_from("scipy.signal", "resample_poly")(
        samples, to_hz / common, from_hz / common, "axis"_a = 0);
    return resampled.attr("astype")("float32", "copy"_a = false);
}

/// soundfile's name for the container, which it cannot tell from a temporary file's name.
nb::object container_of(const Path& target) {
    nb::object format = target.object().attr("suffix").attr("lstrip")(".").attr("upper")();
    if (!contains(import_from("soundfile", "available_formats")(), format)) {
        throw TypeError("The file extension names no audio format: " + target.text());
    }
    return format;
}

}  // namespace

Audio read_audio(nb::handle file, nb::handle rate, nb::handle channels) {
    Audio audio = decode(file);
    audio.samples = fit_channels(audio.samples, channels);
    // Converted before the early return, so a file with an invalid rate is refused even if no
    // resampling was asked for.
    const std::int64_t decoded_hz = hertz(audio.rate);
    if (rate.is_none() || rate.equal(audio.rate)) return audio;
    return {resample(audio.samples, decoded_hz, hertz(rate)), nb::borrow(rate)};
}

void write_pcm16(const Path& target, const Audio& audio) {
    const nb::object write = import_from("soundfile", "write");
    // Looked up before the replacement starts, so an unknown extension fails without a file being
    // written.
    const nb::object format = container_of(target);
    replace_file(target, [&](const Path& file) {
        write(file.object(), audio.samples, audio.rate, "subtype"_a = "PCM_16",
              "format"_a = format);
    });
}

void write_processed(const Path& target, Matrix<float> samples, nb::handle rate) {
    require_valid(samples.values);  // an overflow on the way would be stored as full-scale noise
    // Must follow the check: an infinite peak would divide every finite sample down to zero.
    limit_peak(samples.values);
    write_pcm16(target, {to_array(std::move(samples)), nb::borrow(rate)});
}

}  // namespace vorlane::audio
