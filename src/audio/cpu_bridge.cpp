#include "audio/cpu_bridge.hpp"

#include <string_view>
#include <utility>

namespace vorlane::audio {
namespace {

using namespace python;

/// `original` with its positional tensors on the CPU; the result moves to `destination`, if any.
nb::object bridge(const Torch& torch, const nb::object& original, const nb::object& destination) {
    return nb::cpp_function(
        [=](nb::handle /*self*/, const nb::args& args, const nb::kwargs& kwargs) -> nb::object {
            nb::list on_cpu;
            for (const nb::handle argument : args) {
                on_cpu.append(torch.is_tensor(argument) ? argument.attr("cpu")()
                                                        : nb::borrow(argument));
            }
            const nb::object result = original(*on_cpu, **kwargs);
            return destination.is_none() ? result : result.attr("to")(destination);
        });
}

}  // namespace

void CpuBridge::install(const Torch& torch, nb::handle model, const Device& device) {
    const nb::object bind = import_from("types", "MethodType");
    const nb::object sub_models = nb::getattr(model, "models", nb::make_tuple(model));
    for (const nb::handle sub_model : sub_models) {
        for (const char* name : {"_spec", "_mask", "_ispec"}) {
            const nb::object original = nb::getattr(sub_model, name, nb::none());
            if (original.is_none()) continue;
            replaced_.push_back({nb::borrow(sub_model), name, original});
            nb::object destination = nb::none();
            if (std::string_view(name) == "_ispec") destination = device.object();
            nb::setattr(sub_model, name, bind(bridge(torch, original, destination), sub_model));
        }
    }
}

void CpuBridge::restore() {
    for (const Replaced& step : std::exchange(replaced_, {})) {
        nb::setattr(step.sub_model, step.name, step.original);
    }
}

}  // namespace vorlane::audio
