/*
 * Number helpers that follow Python's arithmetic where C++ differs: division and modulo round
 * towards minus infinity, halves round to even, and a zero divisor throws. Integer results that
 * would not fit throw as well instead of being undefined. The functions share no state, and the
 * float versions repeat the integer rules with extra care for signed zeros and rounding error.
 */
#include "support/numbers.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "support/errors.hpp"

namespace vorlane {

std::int64_t to_int64(double value) {
    if (std::isnan(value)) throw ValueError("cannot convert float NaN to integer");
    if (std::isinf(value)) throw OverflowError("cannot convert float infinity to integer");
    // 2^63 is the first value beyond the integer range, and casting it would be undefined.
    // Accepted values lie strictly between -2^63 and 2^63.
    if (std::abs(value) >= 0x1p63) throw OverflowError("the number is too large");
    return static_cast<std::int64_t>(value);
}

std::int64_t round_even(double value) {
    // nearbyint follows the current rounding mode, by default to even: 2.5 gives 2 and 3.5 gives
    // 4.
    return to_int64(std::nearbyint(value));
}

double round_to(double value, int digits) {
    // From 2^52 on a double has no fraction bits. The negated comparison also catches NaN, for
    // which every ordering test is false.
    if (!(std::abs(value) < 0x1p52)) return value;  // whole already, or not finite
    // Scaling by a power of ten would round twice; decimal printing sees the exact value.
    std::array<char, 64> decimal{};
    // 2.675 to two digits gives 2.67, because the stored value lies just below 2.675. Below 2^52
    // there are at most 16 digits before the point, which leaves room for 45 after it.
    std::snprintf(decimal.data(), decimal.size(), "%.*f", digits, value);
    return std::strtod(decimal.data(), nullptr);
}

double divide(double a, double b) {
    if (b == 0) throw ZeroDivisionError("float division by zero");
    return a / b;
}

std::int64_t floor_mod(std::int64_t a, std::int64_t b) {
    if (b == 0) throw ZeroDivisionError("integer modulo by zero");
    // The smallest integer % -1 overflows, although the remainder by -1 is 0 for every a.
    const std::int64_t rest = b == -1 ? 0 : a % b;
    // C++ gives the remainder the sign of a; adding b moves it to the sign of b: -7 and 3 give -1,
    // then 2.
    return rest != 0 && (rest < 0) != (b < 0) ? rest + b : rest;
}

std::int64_t floor_div(std::int64_t a, std::int64_t b) {
    if (b == 0) throw ZeroDivisionError("integer division or modulo by zero");
    if (b == -1 && a == std::numeric_limits<std::int64_t>::min()) {
        throw OverflowError("the number is too large");
    }
    // C++ cuts towards zero, so an inexact quotient of unlike signs goes down by one: -7 / 3 gives
    // -2, then -3.
    return a / b - (a % b != 0 && (a < 0) != (b < 0) ? 1 : 0);
}

double floor_mod(double a, double b) {
    if (b == 0) throw ZeroDivisionError("float modulo");
    const double rest = std::fmod(a, b);
    // A zero remainder takes the sign of b: -6.0 and 3.0 give 0.0, not the -0.0 of fmod.
    if (rest == 0) return std::copysign(0.0, b);
    return (rest < 0) != (b < 0) ? rest + b : rest;
}

double floor_div(double a, double b) {
    if (b == 0) throw ZeroDivisionError("float floor division by zero");
    const double rest = std::fmod(a, b);
    const double quotient = (a - rest) / b - (rest != 0 && (rest < 0) != (b < 0) ? 1 : 0);
    if (quotient == 0) return std::copysign(0.0, a / b);
    const double whole = std::floor(quotient);
    // The quotient should be whole, but rounding may leave it just under; a fraction above one
    // half therefore goes up instead of being cut off.
    return quotient - whole > 0.5 ? whole + 1 : whole;
}

double median(std::vector<double> values) {
    if (values.empty()) throw ValueError("no median for empty data");
    // NaN has no place in the order that nth_element relies on, so it is answered first.
    if (std::any_of(values.begin(), values.end(), [](double v) { return std::isnan(v); })) {
        return std::numeric_limits<double>::quiet_NaN();
    }
    const auto middle = values.begin() + std::ssize(values) / 2;
    std::nth_element(values.begin(), middle, values.end());
    if (values.size() % 2 == 1) return *middle;
    // nth_element leaves nothing greater than *middle before it, so the largest there is the lower
    // middle value: 4, 1, 3, 2 gives (2 + 3) / 2 = 2.5.
    return (*std::max_element(values.begin(), middle) + *middle) / 2;
}

}  // namespace vorlane
