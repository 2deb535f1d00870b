// The stages as Python functions, by topic.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "renderer/conversions.hpp"

namespace vorlane::renderer {

void bind_chords(nb::module_& module);
void bind_melody(nb::module_& module);
void bind_score(nb::module_& module);

/// The type that owns the value of a parameter.
template <typename Parameter>
struct Owner {
    using type = Parameter;
};
template <typename T>
struct Owner<std::span<const T>> {
    using type = std::vector<T>;
};
template <>
struct Owner<std::string_view> {
    using type = std::string;
};

template <typename>
using AnyObject = nb::handle;

/// A parameter of type `nb::handle` is left for the function itself to convert.
template <typename Parameter>
auto argument(nb::handle value) {
    if constexpr (std::is_same_v<Parameter, nb::handle>) {
        return value;
    } else {
        return from_python<typename Owner<std::decay_t<Parameter>>::type>(value);
    }
}

/// `function` with its arguments converted from Python and its result converted back.
template <typename Result, typename... Parameters>
auto converting(Result (*function)(Parameters...)) {
    return [function](AnyObject<Parameters>... values) {
        return to_python(function(argument<Parameters>(values)...));
    };
}

}  // namespace vorlane::renderer
