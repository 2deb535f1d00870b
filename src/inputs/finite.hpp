#pragma once

#include <cmath>
#include <span>

namespace vorlane::inputs {

/// One NaN or infinity would spread through a model into every output of its window.
template <typename T>
bool all_finite(std::span<const T> values) {
    // No early exit, so that the loop vectorises.
    int faults = 0;
    for (const T value : values) {
        faults |= !std::isfinite(value);
    }
    return faults == 0;
}

}  // namespace vorlane::inputs
