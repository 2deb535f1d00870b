// One network in ONNX Runtime, on DirectML for as long as that works and then on the CPU.
#pragma once

#include <string_view>

#include "python/paths.hpp"

namespace vorlane::sessions {

class CompiledModel {
public:
    /// Verifies the contract's file in the folder `root`. No session is opened yet.
    CompiledModel(nb::handle root, nb::handle contract, nb::handle adapter);

    const char* device() const { return on_gpu() ? "directml" : "cpu"; }

    void open();
    void release() { session = nb::none(); }

    /// Runs one window. A failure on the GPU, an invalid output included, is retried on the CPU.
    nb::dict predict(nb::handle inputs);

    nb::object file;
    nb::object contract;
    nb::object adapter;               ///< None on the CPU; a fallback clears it for good
    nb::object session = nb::none();  ///< None while closed
    nb::set cpu_operations;

private:
    bool on_gpu() const { return !adapter.is_none(); }
    void leave_gpu();
    void fall_back(std::string_view stage, std::string_view failure);
    nb::dict run(const nb::list& names, const nb::dict& feed) const;
};

}  // namespace vorlane::sessions
