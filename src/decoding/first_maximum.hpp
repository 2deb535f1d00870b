// The decoders' rule for ties.
#pragma once

#include <algorithm>
#include <cstddef>
#include <span>

namespace vorlane::decoding {

/// The lowest index that holds the highest value. `values` is not empty.
template <typename T>
std::size_t first_maximum(std::span<const T> values) {
    return static_cast<std::size_t>(std::max_element(values.begin(), values.end()) -
                                    values.begin());
}

inline std::size_t first_maximum(std::span<const float> values) {
    return first_maximum<float>(values);
}

}  // namespace vorlane::decoding
