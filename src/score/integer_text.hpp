// The whole numbers that a score holds as text.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace vorlane::score {

/// A decimal integer, with an optional sign and surrounding space. Any other text throws
/// `ValueError`; a number beyond 64 bits gives nothing.
std::optional<std::int64_t> integer_if_in_range(std::string_view text);

/// The same, but a number beyond 64 bits throws too.
std::int64_t integer_value(std::string_view text);

}  // namespace vorlane::score
