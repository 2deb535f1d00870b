// Row-major two-dimensional arrays.
#pragma once

#include <cstddef>
#include <span>
#include <vector>

namespace vorlane {

/// A window on contiguous rows that someone else owns; `MatrixView<const float>` only reads.
template <typename T>
struct MatrixView {
    T* data = nullptr;
    std::size_t rows = 0;
    std::size_t columns = 0;

    // The call is const for the view, not for the elements: a MatrixView<float> that is const
    // still allows writing.
    T& operator()(std::size_t row, std::size_t column) const {
        // Indices are not checked. Row r starts at r * columns, so with 4 columns (2, 1) is
        // element 9.
        return data[row * columns + column];
    }
    std::span<T> row(std::size_t index) const { return {data + index * columns, columns}; }
    std::span<T> values() const { return {data, rows * columns}; }
};

template <typename T>
struct Matrix {
    std::size_t rows = 0;
    std::size_t columns = 0;
    // Must hold rows * columns elements. All three fields are public, and changing one alone
    // breaks the index arithmetic.
    std::vector<T> values;

    Matrix() = default;
    Matrix(std::size_t row_count, std::size_t column_count, T fill = T{})
        : rows(row_count), columns(column_count), values(row_count * column_count, fill) {}

    T& operator()(std::size_t row, std::size_t column) { return values[row * columns + column]; }
    const T& operator()(std::size_t row, std::size_t column) const {
        return values[row * columns + column];
    }
    std::span<T> row(std::size_t index) { return {values.data() + index * columns, columns}; }
    std::span<const T> row(std::size_t index) const { return view().row(index); }
    // The view points into `values`, so it must not outlive the matrix or a reallocation of that
    // vector.
    MatrixView<const T> view() const { return {values.data(), rows, columns}; }
};

}  // namespace vorlane
