// Views of the networks' arrays, whose data type and trailing axes are the models' own business.
#pragma once

#include <cstddef>

#include "python/interpreter.hpp"

namespace vorlane::pipeline {

/// `:`
inline nb::slice whole_axis() {
    return {nb::none(), nb::none(), nb::none()};
}

/// `array[begin:end]`
inline nb::object along_first_axis(nb::handle array, std::size_t begin, std::size_t end) {
    return array[nb::slice(begin, end)];
}

/// `array[:, begin:end]`: a network's outputs have the batch first and time second.
inline nb::object along_time(nb::handle array, std::size_t begin, std::size_t end) {
    return array[nb::make_tuple(whole_axis(), nb::slice(begin, end))];
}

}  // namespace vorlane::pipeline
