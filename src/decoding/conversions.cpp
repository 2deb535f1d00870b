// The rhythm model's outputs and the beat grids, between their Python and C++ forms.
#include <algorithm>
#include <string>
#include <utility>

#include "decoding/bindings.hpp"
#include "decoding/first_maximum.hpp"
#include "python/arrays.hpp"
#include "python/unpack.hpp"

namespace vorlane::decoding {
namespace {

// Reads a rank 3 array but views just the first block along its first axis, [frames, scores], and
// takes the winning column of each row; equal scores go to the lowest class. Zero frames pass the
// checks and give an empty vector.
template <typename T>
std::vector<std::int32_t> first_maxima(nb::handle source, const char* name) {
    const python::InputArray<T> array(source, name);
    array.require_rank(3);
    // The view below needs a first block, and first_maximum() needs at least one score in a row.
    if (array.shape(0) == 0 || array.shape(2) == 0) {
        throw ValueError(std::string(name) + " holds no scores");
    }
    const MatrixView<const T> scores{array.values().data(), array.shape(1), array.shape(2)};
    std::vector<std::int32_t> classes(scores.rows);
    for (std::size_t frame = 0; frame < scores.rows; ++frame) {
        classes[frame] = static_cast<std::int32_t>(first_maximum<T>(scores.row(frame)));
    }
    return classes;
}

}  // namespace

// An object without a dtype yields None here, which equals no string, so it counts as not single
// precision.
bool is_single_precision(nb::handle array) {
    return nb::getattr(array, "dtype", nb::none()).equal(nb::str("float32"));
}

// Checks the range before the cast, since narrowing a 64-bit value would silently change it.
int to_small_int(nb::handle number) {
    const std::int64_t value = python::to_index(number);
    if (!std::in_range<int>(value)) throw OverflowError(std::to_string(value) + " is out of range");
    return static_cast<int>(value);
}

// Takes items 0 and 2 of each beat as time and pattern. Item 1 is not read, so is_downbeat is
// false throughout and says nothing about the source.
BeatGrid timed_patterns(nb::handle beats) {
    BeatGrid grid;
    for (const nb::handle beat : beats) {
        grid.push_back({.time = python::to_float(beat[nb::int_(0)]),
                        .is_downbeat = false,
                        .pattern = python::to_index(beat[nb::int_(2)])});
    }
    return grid;
}

// Gives no times for fewer than two beats, as a single beat spans no interval. `beats` is measured
// first and then iterated, so it must have a length.
std::vector<double> interval_beat_times(nb::handle beats) {
    std::vector<double> times;
    if (nb::len(beats) < 2) return times;
    for (const nb::handle beat : beats) times.push_back(python::to_float(beat[nb::int_(0)]));
    return times;
}

nb::list from_beat_grid(std::span<const TrackedBeat> beats) {
    nb::list grid;
    for (const TrackedBeat& beat : beats) {
        grid.append(nb::make_tuple(beat.time, beat.is_downbeat, beat.pattern));
    }
    return grid;
}

std::vector<MeterPattern> to_patterns(nb::handle patterns) {
    std::vector<MeterPattern> meters;
    for (const nb::handle pattern : patterns) {
        const auto [numerator, denominator] = python::unpack<2>(pattern);
        meters.push_back({to_small_int(numerator), to_small_int(denominator)});
    }
    return meters;
}

// Scores are compared in their own precision when they are float32 and as doubles otherwise, so
// that conversion cannot create or break ties.
std::vector<std::int32_t> best_classes(nb::handle result, const char* head) {
    const nb::object scores = result[head];
    return is_single_precision(scores) ? first_maxima<float>(scores, head)
                                       : first_maxima<double>(scores, head);
}

}  // namespace vorlane::decoding
