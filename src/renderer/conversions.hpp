// Records are structs in C++ and plain tuples or lists in Python; `fields` fixes their order.
//
// nanobind's own conversions are not used: they refuse a text with a lone surrogate and answer
// every malformed record with the same TypeError.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "python/paths.hpp"
#include "renderer/score_document.hpp"
#include "support/errors.hpp"

namespace vorlane::renderer {

// Python sees a `Row` in three shapes: whole, without the pitch, and without `is_hit`.
struct MergedRow : Row {};
// These types add no data to `Row`. The type alone picks the `fields` overload and so the number
// and order of the Python values.
struct GridNote : Row {};
struct MelodyPart : Row {};

/// A `MeasureItem` with its sung note as two fields.
struct FlatItem {
    // `fields` uses the two numbers beside the item and skips `item.sung`, so `flattened` and
    // `measure_element` copy the note across, in one direction each.
    MeasureItem item;
    std::optional<std::int64_t> pitch;
    std::optional<int> tpc;
};

// The tuple holds references, which lets `from_python` write through the same list that
// `to_python` reads. That is why the parameter is not const. The order of the members here is the
// order Python sees.
inline auto fields(TimelineRow& r) {
    return std::tie(r.time, r.label);
}
inline auto fields(ChordEvent& r) {
    return std::tie(r.beat, r.chord);
}
inline auto fields(ChordSegment& r) {
    return std::tie(r.start, r.duration, r.active_chord, r.label);
}
inline auto fields(SpannerLocation& r) {
    return std::tie(r.measures, r.offset);
}
inline auto fields(NoteValue& r) {
    return std::tie(r.type, r.dots);
}
inline auto fields(SpelledNote& r) {
    return std::tie(r.pitch, r.tpc);
}
inline auto fields(MelodyEvent& r) {
    return std::tie(r.onset, r.duration, r.pitch);
}
inline auto fields(LyricEvent& r) {
    return std::tie(r.beat, r.word);
}
inline auto fields(Slurs& r) {
    return std::tie(r.prev, r.next, r.id);
}

// Six values: start, duration, chord and the three of the slurs. The row shapes append theirs at
// the end, which makes seven for GridNote and MelodyPart and eight for MergedRow.
inline auto common_fields(Row& r) {
    return std::tuple_cat(std::tie(r.start, r.duration, r.chord), fields(r.slurs));
}
inline auto fields(GridNote& r) {
    return std::tuple_cat(common_fields(r), std::tie(r.is_hit));
}
inline auto fields(MelodyPart& r) {
    return std::tuple_cat(common_fields(r), std::tie(r.pitch));
}
inline auto fields(MergedRow& r) {
    return std::tuple_cat(common_fields(r), std::tie(r.is_hit, r.pitch));
}
inline auto fields(FlatItem& r) {
    return std::tuple_cat(std::tie(r.item.duration, r.item.chord), fields(r.item.slurs),
                          std::tie(r.item.is_hit, r.item.lyric, r.pitch, r.tpc));
}

/// The same rows in another shape.
template <typename To, typename From>
std::vector<To> reshaped(std::vector<From> rows) {
    std::vector<To> result(rows.size());
    // Assigns the shared `Row` part alone, so both types must be `Row` or derive from it.
    for (std::size_t i = 0; i < rows.size(); ++i) static_cast<Row&>(result[i]) = std::move(rows[i]);
    return result;
}

// Becomes true when T is an instance of the given template, such as a `std::vector` of some type;
// T must come without const or reference.
template <typename T, template <typename...> typename Template>
inline constexpr bool is_a = false;
template <template <typename...> typename Template, typename... Arguments>
inline constexpr bool is_a<Template<Arguments...>, Template> = true;

// Picks the conversion from the target type and calls itself for the contents of optionals,
// vectors and records. The order of the branches matters: `bool` is also an integral type and must
// be caught before the others.
template <typename T>
T from_python(nb::handle value) {
    using namespace python;
    if constexpr (std::is_same_v<T, bool>) {
        return truthy(value);
    } else if constexpr (std::is_integral_v<T>) {
        const std::int64_t number = to_index(value);
        // A number that fits 64 bits may still not fit T: 3000000000 for a 32-bit `int` raises
        // OverflowError rather than wrapping.
        if (!std::in_range<T>(number))
            throw OverflowError(std::to_string(number) + " is out of range.");
        return static_cast<T>(number);
    } else if constexpr (std::is_same_v<T, double>) {
        if (nb::isinstance<nb::str>(value)) throw TypeError("expected a number, not str");
        return to_float(value);
    } else if constexpr (std::is_same_v<T, std::string>) {
        return to_text(value);
    } else if constexpr (std::is_same_v<T, Path>) {
        return Path(value);
    } else if constexpr (std::is_same_v<T, Clef>) {
        return value.equal(nb::str("bass")) ? Clef::bass : Clef::treble;
    } else if constexpr (std::is_same_v<T, Fraction>) {
        // A plain Python int has both attributes too, so 2 is read as 2/1.
        return {to_index(nb::getattr(value, "numerator")),
                to_index(nb::getattr(value, "denominator"))};
    } else if constexpr (is_a<T, std::optional>) {
        return value.is_none() ? T() : T(from_python<typename T::value_type>(value));
    } else if constexpr (is_a<T, std::vector>) {
        T items;
        // `nb::tuple` takes any iterable and fixes its contents before the loop.
        for (const nb::handle item : nb::tuple(value)) {
            items.push_back(from_python<typename T::value_type>(item));
        }
        return items;
    } else {
        T record{};
        constexpr std::size_t count = std::tuple_size_v<decltype(fields(record))>;
        const nb::tuple items(value);
        // A six-value row offered as a MergedRow stops here with both counts in the message,
        // before any field is converted.
        if (items.size() != count) {
            throw ValueError("expected a record of " + std::to_string(count) + " fields, got " +
                             std::to_string(items.size()));
        }
        auto item = items.begin();
        const auto load = [&](auto& field) {
            field = from_python<std::decay_t<decltype(field)>>(*item++);
        };
        // The comma fold runs from left to right, which keeps `item` in step with the fields.
        std::apply([&](auto&... field) { (load(field), ...); }, fields(record));
        return record;
    }
}

template <typename T>
nb::object to_python(T value) {
    if constexpr (std::is_arithmetic_v<T> || std::is_base_of_v<nb::object, T>) {
        return nb::cast(value);
    } else if constexpr (std::is_convertible_v<T, std::string_view>) {
        return python::to_str(value);
    } else if constexpr (std::is_same_v<T, Fraction>) {
        // Python's Fraction reduces: 2/4 arrives as 1/2.
        return python::import_from("fractions", "Fraction")(value.numerator, value.denominator);
    } else if constexpr (is_a<T, std::optional>) {
        if (!value) return nb::none();
        return to_python(std::move(*value));
    } else if constexpr (is_a<T, std::vector>) {
        nb::list items;
        for (auto& item : value) items.append(to_python(std::move(item)));
        return items;
    } else {
        nb::tuple record = std::apply(
            [](auto&... field) { return nb::make_tuple(to_python(std::move(field))...); },
            fields(value));
        // Callers edit these two in place.
        if constexpr (std::is_same_v<T, MergedRow> || std::is_same_v<T, MelodyPart>) {
            return nb::list(nb::handle(record));
        } else {
            return record;
        }
    }
}

/// None or an integer of any size: a limit beyond 64 bits is as good as the largest within them.
inline std::optional<std::int64_t> measure_limit(nb::handle limit) {
    if (limit.is_none()) return std::nullopt;
    // With a null exception type the call clips a huge integer instead of raising: 10**30 becomes
    // the largest `Py_ssize_t`.
    const Py_ssize_t clipped = PyNumber_AsSsize_t(limit.ptr(), nullptr);
    // -1 is a valid result as well as the error sign, so the pending Python error decides.
    if (clipped == -1 && PyErr_Occurred()) throw nb::python_error();
    return clipped;
}

}  // namespace vorlane::renderer
