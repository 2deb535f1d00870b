// Text with Python's idea of white space and line ends.
//
// Strings are UTF-8 in which a lone surrogate has its own three bytes, so that every Python `str`,
// even the name of a file that is not UTF-8, passes through C++ unchanged.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vorlane {

/// The code points; a byte that starts none becomes U+FFFD.
std::u32string decode_utf8(std::string_view text);
std::string encode_utf8(std::u32string_view characters);

/// `str.isspace` for one character.
bool is_space(char32_t character);

/// `text.strip()`; the result, like the pieces below, points into `text`.
std::string_view strip(std::string_view text);

/// `text.splitlines()`
std::vector<std::string_view> split_lines(std::string_view text);

/// `text.split(separator)`
std::vector<std::string_view> split(std::string_view text, char separator);

/// The first word and the rest, both stripped; either may be empty.
std::pair<std::string_view, std::string_view> split_first_word(std::string_view text);

/// `text.replace(from, to)`; `from` is not empty.
std::string replace_all(std::string_view text, std::string_view from, std::string_view to);

}  // namespace vorlane
