// NumPy arrays in and out of C++.
#pragma once

#include <nanobind/ndarray.h>

#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "python/interpreter.hpp"
#include "support/errors.hpp"
#include "support/matrix.hpp"

namespace vorlane::python {

/// NumPy's name for a C++ number type.
template <typename T>
std::string dtype_name() {
    if (std::is_same_v<T, bool>) return "bool";
    const char* kind = std::is_floating_point_v<T> ? "float" : std::is_signed_v<T> ? "int" : "uint";
    return kind + std::to_string(8 * sizeof(T));
}

/// Anything array-like, read as contiguous `T`. It is copied only if its type or layout differs.
template <typename T>
class InputArray {
public:
    /// `name` is what error messages call the array.
    InputArray(nb::handle source, std::string name) : name_(std::move(name)) {
        const nb::object packed = import_module("numpy").attr("require")(
            source, to_str(dtype_name<T>()), nb::make_tuple("C", "ALIGNED", "ENSUREARRAY"));
        array_ = nb::cast<Packed>(packed, false);
    }

    std::size_t rank() const { return array_.ndim(); }
    std::size_t size() const { return array_.size(); }
    std::size_t shape(std::size_t axis) const {
        if (axis >= rank()) throw ValueError(name_ + " has too few dimensions");
        return array_.shape(axis);
    }
    void require_rank(std::size_t wanted) const {
        if (rank() == wanted) return;
        throw ValueError(name_ + " must be " + std::to_string(wanted) + "-dimensional, not " +
                         std::to_string(rank()) + "-dimensional");
    }

    /// Every element, whatever the rank. Like the two views below, valid while this object lives.
    std::span<const T> values() const { return {array_.data(), size()}; }
    std::span<const T> vector() const {
        require_rank(1);
        return values();
    }
    MatrixView<const T> matrix() const {
        require_rank(2);
        return {array_.data(), shape(0), shape(1)};
    }

private:
    using Packed = nb::ndarray<const T, nb::c_contig, nb::device::cpu>;

    std::string name_;
    Packed array_;
};

/// A writable array that takes over `values` without a copy; one-dimensional without `shape`.
template <typename T>
nb::object to_array(std::vector<T> values, std::vector<std::size_t> shape = {}) {
    if (shape.empty()) shape = {values.size()};
    values.reserve(1);  // an empty array needs an address too
    auto storage = std::make_unique<std::vector<T>>(std::move(values));
    const nb::capsule owner(storage.get(),
                            [](void* p) noexcept { delete static_cast<std::vector<T>*>(p); });
    T* data = storage.release()->data();
    return nb::cast(nb::ndarray<nb::numpy, T>(data, shape.size(), shape.data(), owner));
}

template <typename T>
nb::object to_array(Matrix<T> matrix) {
    return to_array(std::move(matrix.values), {matrix.rows, matrix.columns});
}

}  // namespace vorlane::python
