/*
 * Thin wrapper over the imported `torch` module, whose attributes are looked up anew at each call.
 * Audio crosses the border as matrices: `to_tensor` gives a matrix away to PyTorch, and
 * `to_matrix` brings a result back as a C++ copy.
 */
#include "audio/torch.hpp"

#include <algorithm>
#include <utility>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "python/arrays.hpp"

namespace vorlane::audio {

using namespace python;

// `device_` is declared before `type_` and so is set first; the type is read from the member
// because the parameter has been moved from.
Device::Device(nb::object device)
    : device_(std::move(device)), type_(to_text(device_.attr("type"))) {}

Torch::Torch() : torch_(import_module("torch")) {}

int Torch::threads() const {
    return nb::cast<int>(torch_.attr("get_num_threads")());
}

void Torch::set_threads(int count) const {
    torch_.attr("set_num_threads")(count);
}

void Torch::in_inference_mode(const std::function<void()>& body) const {
    with_context(torch_.attr("inference_mode")(), [&](nb::handle) { body(); });
}

Device Torch::device(const char* name) const {
    return Device(torch_.attr("device")(name));
}

bool Torch::has_mps() const {
    return truthy(torch_.attr("backends").attr("mps").attr("is_available")());
}

void Torch::release_freed_memory() {
#if defined(__GLIBC__)
    // Only glibc has this call, so elsewhere the method does nothing.
    malloc_trim(0);
#endif
}

void Torch::empty_cache(const Device& device) const {
    // The type doubles as the name of the submodule: "mps" leads to `torch.mps.empty_cache()`.
    if (device.type() == "mps" || device.type() == "cuda") {
        torch_.attr(device.type().c_str()).attr("empty_cache")();
    }
}

bool Torch::is_tensor(nb::handle object) const {
    return is_instance(object, torch_.attr("Tensor"));
}

nb::object Torch::to_tensor(Matrix<float> matrix) const {
    return torch_.attr("from_numpy")(to_array(std::move(matrix)));
}

Matrix<float> Torch::to_matrix(nb::handle tensor) {
    const InputArray<float> input(tensor.attr("cpu")().attr("numpy")(), "The processed audio");
    const MatrixView<const float> view = input.matrix();
    Matrix<float> matrix(view.rows, view.columns);
    // Takes consecutive values, so the view must have no gaps between its rows.
    std::copy_n(view.data, matrix.values.size(), matrix.values.begin());
    return matrix;
}

}  // namespace vorlane::audio
