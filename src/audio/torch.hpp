// The few things that stems and transposition ask of PyTorch itself.
#pragma once

#include <functional>
#include <string>

#include "python/interpreter.hpp"
#include "support/matrix.hpp"

namespace vorlane::audio {

/// A `torch.device`.
class Device {
public:
    explicit Device(nb::object device);

    const nb::object& object() const { return device_; }
    const std::string& type() const { return type_; }
    bool is_cpu() const { return type_ == "cpu"; }
    bool is_directml() const { return type_ == "privateuseone"; }

private:
    nb::object device_;
    std::string type_;
};

/// Constructing it imports PyTorch.
class Torch {
public:
    Torch();

    /// The threads of one operation: a setting of the whole process.
    int threads() const;
    void set_threads(int count) const;

    /// Runs `body` without recording gradients.
    void in_inference_mode(const std::function<void()>& body) const;

    Device device(const char* name) const;
    bool has_mps() const;
    /// Hands cached memory back, on the devices that keep a cache.
    void empty_cache(const Device& device) const;
    /// Returns the CPU memory of freed tensors to the system. The C allocator otherwise keeps it in
    /// one pool per thread, and a batch of transpositions, each with its own sizes, grows by a
    /// fragment of every one.
    static void release_freed_memory();

    bool is_tensor(nb::handle object) const;
    /// A CPU tensor that takes over the matrix's memory.
    nb::object to_tensor(Matrix<float> matrix) const;
    /// A copy of a two-dimensional tensor, from any device.
    static Matrix<float> to_matrix(nb::handle tensor);

private:
    nb::object torch_;
};

}  // namespace vorlane::audio
