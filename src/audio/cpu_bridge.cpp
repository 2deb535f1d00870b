/*
 * Swaps three methods of each sub-model for functions that bring their tensor arguments to the CPU
 * and then call the original. Installing records every replaced method in `replaced_`, and
 * restoring works through that list and empties it.
 */
#include "audio/cpu_bridge.hpp"

#include <string_view>
#include <utility>

namespace vorlane::audio {
namespace {

using namespace python;

/// A method that calls `_original` with its positional tensors on the CPU, and moves the result to
/// `device` when `_output_gpu` is true. Both are keyword-only parameters, whose defaults are
/// `original` and `output_gpu`.
nb::object bridge(const Torch& torch, const nb::object& original, const nb::object& device,
                  bool output_gpu) {
    // Captured by value, because the function lives on in the model after this call returns.
    return nb::cpp_function(
        [=](nb::handle /*self*/, const nb::args& args, const nb::object& step,
            const nb::object& to_device, const nb::kwargs& kwargs) -> nb::object {
            nb::list on_cpu;
            // Keyword arguments are passed on as they are; a tensor among them would stay on its
            // device.
            for (const nb::handle argument : args) {
                on_cpu.append(torch.is_tensor(argument) ? argument.attr("cpu")()
                                                        : nb::borrow(argument));
            }
            // `step` was read from the sub-model as a bound method, so `self` is not passed again.
            const nb::object result = step(*on_cpu, **kwargs);
            return truthy(to_device) ? result.attr("to")(device) : result;
        },
        nb::arg("self"), nb::arg("args"), nb::arg("_original") = original,
        nb::arg("_output_gpu") = output_gpu, nb::arg("kwargs"));
}

}  // namespace

void CpuBridge::install(const Torch& torch, nb::handle model, const Device& device) {
    const nb::object bind = import_from("types", "MethodType");
    // A model without a `models` attribute counts as its own single sub-model.
    const nb::object sub_models = nb::getattr(model, "models", nb::make_tuple(model));
    for (const nb::handle sub_model : sub_models) {
        for (const char* name : {"_spec", "_mask", "_ispec"}) {
            const nb::object original = nb::getattr(sub_model, name, nb::none());
            if (original.is_none()) continue;
            // Recorded before the swap, so `restore` covers this step even if setting the
            // attribute fails.
            replaced_.push_back({nb::borrow(sub_model), name, original});
            const bool output_gpu = std::string_view(name) == "_ispec";
            nb::setattr(sub_model, name,
                        bind(bridge(torch, original, device.object(), output_gpu), sub_model));
        }
    }
}

void CpuBridge::restore() {
    for (const Replaced& step : std::exchange(replaced_, {})) {
        nb::setattr(step.sub_model, step.name, step.original);
    }
}

}  // namespace vorlane::audio
