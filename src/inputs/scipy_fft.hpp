// SciPy's real FFT, in the form that the log-mel features take a transform.
#pragma once

#include <optional>
#include <utility>

#include "inputs/log_mel.hpp"
#include "python/arrays.hpp"

namespace vorlane::inputs {

/// `scipy.fft.rfft` as a RealFft.
class SciPyFft {
public:
    MatrixView<const float> operator()(Matrix<float> frames) {
        spectra_.reset();  // lets this batch reuse the last one's memory
        const nb::object spectra = rfft_(python::to_array(std::move(frames)));
        return spectra_.emplace(spectra.attr("view")("float32"), "spectra").matrix();
    }

private:
    nb::object rfft_ = python::import_from("scipy.fft", "rfft");
    std::optional<python::InputArray<float>> spectra_;
};

}  // namespace vorlane::inputs
