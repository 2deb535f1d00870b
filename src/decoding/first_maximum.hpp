// The decoders' rule for ties.
#pragma once

#include <algorithm>
#include <cstddef>
#include <span>

namespace vorlane::decoding {

/// The lowest index that holds the highest value. `values` is not empty.
inline std::size_t first_maximum(std::span<const float> values) {
    return static_cast<std::size_t>(std::max_element(values.begin(), values.end()) -
                                    values.begin());
}

}  // namespace vorlane::decoding
