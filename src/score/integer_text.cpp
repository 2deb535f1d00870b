/*
 * Parses whole numbers from score text, checking the form of the entire text before its size, so
 * that a malformed number throws however long it is.
 */
#include "score/integer_text.hpp"

#include <algorithm>
#include <limits>
#include <string>

#include "support/digits.hpp"
#include "support/errors.hpp"
#include "support/text.hpp"

namespace vorlane::score {

std::optional<std::int64_t> integer_if_in_range(std::string_view text) {
    std::u32string digits = decode_utf8(strip(text));
    const bool negative = digits.starts_with(U'-');
    // Only one sign is taken off: a lone sign leaves no digits and a second one is no digit, so
    // both throw.
    if (negative || digits.starts_with(U'+')) digits.erase(0, 1);

    const auto is_digit = [](char32_t character) { return decimal_digit(character).has_value(); };
    if (digits.empty() || !std::all_of(digits.begin(), digits.end(), is_digit)) {
        throw ValueError("The score holds '" + std::string(text) + "' in place of a whole number");
    }
    std::int64_t value = 0;
    for (const char32_t character : digits) {
        const int digit = decimal_digit(character).value_or(0);
        // Tested before multiplying, since signed overflow is undefined. After 922337203685477580
        // a final 7 still fits, but an 8 gives nothing.
        if (value > (std::numeric_limits<std::int64_t>::max() - digit) / 10) return std::nullopt;
        value = value * 10 + digit;
    }
    return negative ? -value : value;
}

std::int64_t integer_value(std::string_view text) {
    if (const auto value = integer_if_in_range(text)) return *value;
    throw ValueError("The number '" + std::string(text) + "' in the score is too large");
}

}  // namespace vorlane::score
