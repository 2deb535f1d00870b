#include "audio/stem_separation.hpp"

#include <cmath>
#include <cstddef>
#include <string>

#include "audio/audio_file.hpp"
#include "audio/cpu_bridge.hpp"
#include "audio/cpu_budget.hpp"
#include "audio/demucs.hpp"
#include "audio/samples.hpp"
#include "audio/torch.hpp"
#include "python/arrays.hpp"

namespace vorlane::audio {
namespace {

using namespace nb::literals;
using namespace python;

constexpr double kSilentDeviation = 1e-8;

/// A song at the level that the model was trained on: mean 0 and deviation 1 of its mono mix.
struct NormalizedMix {
    nb::object waveform;  ///< a tensor of channels x frames; None for a silent song
    nb::object mean;
    nb::object deviation;

    bool is_silent() const { return waveform.is_none(); }
};

NormalizedMix normalize(const Torch& torch, MatrixView<const float> samples) {
    const NormalizedMix silence{nb::none(), nb::none(), nb::none()};
    if (samples.rows < 2) return silence;  // one frame has no deviation

    const nb::object waveform = torch.to_tensor(swap_axes(samples));
    const nb::object reference = waveform.attr("mean")(0);
    const nb::object mean = reference.attr("mean")();
    const nb::object deviation = reference.attr("std")();
    if (!std::isfinite(to_float(deviation))) reject_samples();
    if (to_float(deviation) < kSilentDeviation) return silence;
    return {waveform.attr("sub_")(mean).attr("div_")(deviation), mean, deviation};
}

Device choose_device(const Torch& torch) {
    const Platform system = platform();
    if (system == Platform::windows) {
        return Device(import_from("vlcompat.device", "select_device")());
    }
    return torch.device(system == Platform::macos && torch.has_mps() ? "mps" : "cpu");
}

/// How accelerators fail. NotImplementedError is a RuntimeError; a UnicodeError is a driver's
/// message in the system's code page.
bool is_device_failure(const nb::python_error& error) {
    return error.matches(PyExc_RuntimeError) || error.matches(PyExc_UnicodeError);
}

/// One song's way through the model. Stems are sources x channels x frames, at the song's level.
struct Separation {
    const Torch& torch;
    const Demucs& demucs;
    const NormalizedMix& mix;
    nb::handle overlap;

    nb::object separate(const Device& target) const {
        const int workers = target.is_cpu() ? cpu_stem_workers() : 0;
        print_diagnostic("Stem segment workers: " + std::to_string(workers));

        const int previous_threads = torch.threads();
        const ScopeGuard restore_threads([&] {
            if (target.is_cpu()) torch.set_threads(previous_threads);
        });
        if (target.is_cpu()) torch.set_threads(separation_threads(previous_threads, workers));

        // In place: the stems of a five-minute song are 400 MB.
        const nb::object stems = demucs.apply(mix.waveform, target, overlap, workers);
        return stems.attr("mul_")(mix.deviation).attr("add_")(mix.mean);
    }

    nb::object separate_with_fallback(const Device& device) const {
        try {
            CpuBridge bridge;
            const ScopeGuard restore_model([&] { bridge.restore(); });
            if (device.is_directml()) bridge.install(torch, demucs.model(), device);
            return separate(device);
        } catch (const nb::python_error& error) {
            if (device.is_cpu() || !is_device_failure(error)) throw;
            print_diagnostic("Stem GPU processing uses CPU fallback: " + error_class(error));
        }
        // The error is gone by now, and with its traceback the tensors that it held on the device.
        demucs.model().attr("cpu")();
        torch.empty_cache(device);
        return separate(torch.device("cpu"));
    }
};

}  // namespace

nb::dict separate_stems(nb::handle song, const Path& output, const Path& model_repo,
                        nb::handle overlap) {
    // Demucs's files pickle the model's class along with its weights.
    environment()["TORCH_FORCE_NO_WEIGHTS_ONLY_LOAD"] = "1";
    // Every package first, so that a missing one is reported before any work or any line.
    const Torch torch;
    import_module("soundfile");
    const Demucs demucs(model_repo);
    const nb::object& model = demucs.model();
    const Device device = choose_device(torch);
    print_diagnostic("Stem acceleration: " + text_of(device.object()));

    const Audio audio = read_audio(song, model.attr("samplerate"), model.attr("audio_channels"));
    const InputArray<float> input(audio.samples, "The audio");
    const MatrixView<const float> samples = input.matrix();
    const NormalizedMix mix = normalize(torch, samples);

    nb::object stems;
    if (!mix.is_silent()) {
        const Separation separation{torch, demucs, mix, overlap};
        torch.in_inference_mode([&] { stems = separation.separate_with_fallback(device); });
    }

    const Path folder = output / "demucs" / "htdemucs";
    folder.make_folders();
    nb::dict files;
    std::size_t index = 0;
    for (const nb::handle name : model.attr("sources")) {
        const Path file = folder / (to_text(name) + ".wav");
        write_processed(file,
                        mix.is_silent()
                            ? Matrix<float>(samples.rows, samples.columns)
                            : swap_axes(Torch::to_matrix(stems[nb::int_(index)]).view()),
                        audio.rate);
        files[name] = file.object();
        ++index;
    }
    return files;
}

}  // namespace vorlane::audio
