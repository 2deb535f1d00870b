// ombrisk: reading and writing audio, stem separation and transposition.
#include "audio/audio_file.hpp"
#include "audio/cpu_budget.hpp"
#include "audio/stem_separation.hpp"
#include "audio/transposition.hpp"
#include "python/processors.hpp"

using namespace nb::literals;
using vorlane::python::Path;
namespace audio = vorlane::audio;

// Most bindings are thin lambdas that wrap paths in `Path` or turn a result into plain Python
// objects; the work is done in the `audio` namespace.
NB_MODULE(ombrisk, m) {
    vorlane::python::prepare_module(m, R"(Audio tools: reading, stem separation and transposition.

Packages are imported by the calls that need them, so reading audio needs no PyTorch. Every file is
written whole: after a failure the earlier file of that name is still there.)");

    // `Audio` is not bound as a Python class, so its two members are returned as a tuple. After
    // resampling, the rate in it is the very object the caller passed.
    m.def(
        "read_audio",
        [](nb::handle file, nb::handle rate, nb::handle channels) {
            const audio::Audio read = audio::read_audio(file, rate, channels);
            return nb::make_tuple(read.samples, read.rate);
        },
        "file"_a, "rate"_a = nb::none(), "channels"_a = nb::none(),
        R"(Decode a file to (float32 samples of frames x channels, sample rate in Hz).

`rate` resamples; None keeps the file's rate. `channels` 1 gives the mean of all channels, 2 doubles
a mono file or keeps the first two, and anything else keeps them all. Levels are left as they are.

What libsndfile cannot read goes to the system's decoder on Windows and macOS, and is a RuntimeError
elsewhere. Audio that is empty or holds a NaN or an infinity is a ValueError.)");

    // `.none()` lets None be passed but sets no default, so callers must name both the rate and
    // the channels.
    m.def(
        "convert_wav",
        [](nb::handle source, nb::handle target, nb::handle rate, nb::handle channels) {
            // The source is decoded completely before writing begins, so `target` may be the
            // source itself. No peak limiting happens on this path, unlike for stems.
            audio::write_pcm16(Path(target), audio::read_audio(source, rate, channels));
        },
        "source"_a, "target"_a, "rate"_a.none(), "channels"_a.none(),
        R"(Store `read_audio(source, rate, channels)` at `target` as 16-bit PCM.

The container follows the target's extension. Samples beyond full scale are clipped.)");

    m.def(
        "pitch_audio",
        [](nb::handle source, nb::handle target, nb::handle semitones) {
            // The source stays a plain Python object, which the decoders take, while the target
            // becomes a `Path` for the file replacement.
            audio::pitch_audio(source, Path(target), semitones);
        },
        "source"_a, "target"_a, "semitones"_a,
        R"(Transpose `source` by `semitones`, whole or fractional, and store it as 16-bit PCM.

Length, rate and channels are kept, and the level too unless the result would clip. The container
follows the extension of `target`, which may be the source itself. PyTorch is left with at most four
threads for the rest of the process.)");

    // The dictionary follows the order of the model's own source list. A silent song skips the
    // separation but still gets a file of zeros for every stem, so the same names come back.
    m.def(
        "separate_stems",
        [](nb::handle song, nb::handle output, nb::handle model_repo, nb::handle overlap) {
            return audio::separate_stems(song, Path(output), Path(model_repo), overlap);
        },
        "audio"_a, "output"_a, "model_repo"_a, "overlap"_a = 0.1,
        R"(Split a song into 16-bit WAV stems in `output`/demucs/htdemucs; return {name: path}.

`model_repo` is a folder with Demucs's htdemucs model. Loading it runs code from its files, so use
only weights that you trust. `overlap`, from 0 to below 1, is the share that neighbouring 7-second
segments have in common. A run that fails on a GPU is repeated on the CPU.)");

    // A separation on the CPU calls this same function at its start. Free memory changes, so an
    // earlier answer may differ from what the run then uses.
    m.def("cpu_stem_workers", &audio::cpu_stem_workers,
          "Segment workers of a CPU separation: 2 on Windows with 8 processors and 6 GiB free, "
          "else 0.");
    // The worker decision compares this number with 6 GiB, or 6,442,450,944 bytes; an unknown
    // amount, given as 0, therefore means no workers.
    m.def("_available_memory", &vorlane::python::available_memory,
          "Free physical memory in bytes, as Windows reports it; 0 where it cannot be learned.");
}
