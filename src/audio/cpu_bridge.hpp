// DirectML has no complex numbers, so Demucs's spectrogram steps are run on the CPU.
#pragma once

#include <vector>

#include "audio/torch.hpp"

namespace vorlane::audio {

/// The replaced steps of one model. Whoever calls `install` calls `restore`, however the run ends.
class CpuBridge {
public:
    /// Has `_spec`, `_mask` and `_ispec` of each sub-model take their tensors on the CPU. Only the
    /// waveform that `_ispec` returns goes back to `device`.
    void install(const Torch& torch, nb::handle model, const Device& device);

    /// Puts the model's own steps back. Does nothing if none is replaced.
    void restore();

private:
    struct Replaced {
        nb::object sub_model;
        const char* name;
        nb::object original;
    };

    std::vector<Replaced> replaced_;
};

}  // namespace vorlane::audio
