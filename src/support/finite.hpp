// Whether every value of an array is a number, neither NaN nor infinite.
#pragma once

#include <cmath>
#include <span>

namespace vorlane {

/// One NaN or infinity would spread through a model, a decoder or a mix into everything after it.
template <typename T>
bool all_finite(std::span<const T> values) {
    // No early exit, so that the loop vectorises.
    int faults = 0;
    for (const T value : values) {
        faults |= !std::isfinite(value);
    }
    return faults == 0;
}

}  // namespace vorlane
