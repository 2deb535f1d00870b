// Arithmetic with Python's and NumPy's results, and their errors in place of undefined behaviour.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace vorlane {

/// `int(value)`: towards zero. NaN is a ValueError; infinity or beyond 64 bits an OverflowError.
std::int64_t to_int64(double value);

/// `round(value)`: halves go to the even neighbour. Fails as `to_int64` does.
std::int64_t round_even(double value);

/// `round(value, digits)`, judged on the exact stored value; `digits` in 0..17.
double round_to(double value, int digits);

/// `a / b`; a ZeroDivisionError for a zero divisor, as in the four below.
double divide(double a, double b);

/// `a // b` and `a % b`: the remainder has the divisor's sign. Both arguments of one type.
std::int64_t floor_div(std::int64_t a, std::int64_t b);
std::int64_t floor_mod(std::int64_t a, std::int64_t b);
double floor_div(double a, double b);
double floor_mod(double a, double b);
inline int floor_mod(int a, int b) {
    return static_cast<int>(floor_mod(std::int64_t{a}, std::int64_t{b}));
}

/// The middle value, or the mean of the two middle ones; NaN if any value is. None is a ValueError.
double median(std::vector<double> values);

/// The sum in NumPy's order: halves down to blocks of 128, each added up in eight lanes.
template <typename T>
T pairwise_sum(std::span<const T> values) {
    constexpr std::size_t kLanes = 8;
    constexpr std::size_t kBlock = 128;
    const std::size_t count = values.size();
    if (count > kBlock) {
        const std::size_t half = count / 2 / kLanes * kLanes;
        return pairwise_sum(values.first(half)) + pairwise_sum(values.subspan(half));
    }
    T sum = 0;
    std::size_t i = 0;
    if (count >= kLanes) {
        std::array<T, kLanes> lanes{};
        for (; i + kLanes <= count; i += kLanes) {
            for (std::size_t lane = 0; lane < kLanes; ++lane) lanes[lane] += values[i + lane];
        }
        sum = ((lanes[0] + lanes[1]) + (lanes[2] + lanes[3])) +
              ((lanes[4] + lanes[5]) + (lanes[6] + lanes[7]));
    }
    for (; i < count; ++i) sum += values[i];
    return sum;
}

}  // namespace vorlane
