// Demucs, which separates a mix into its stems: the htdemucs model of one folder.
#pragma once

#include "audio/torch.hpp"
#include "python/paths.hpp"

namespace vorlane::audio {

class Demucs {
public:
    /// Imports the package, then loads the model. A missing folder is a FileNotFoundError that
    /// names it.
    explicit Demucs(const python::Path& folder);

    const nb::object& model() const { return model_; }

    /// A mix of channels x frames to its stems, as sources x channels x frames on the CPU.
    nb::object apply(nb::handle mix, const Device& device, nb::handle overlap, int workers) const;

private:
    nb::object apply_model_;
    nb::object model_;
};

}  // namespace vorlane::audio
