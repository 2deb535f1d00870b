/*
 * Decodes, encodes and cuts UTF-8 text by Python's rules. The functions that look at characters
 * share one decoder, which moves a byte position past each character; callers compare the position
 * before and after to cut at byte offsets. The cutting functions return views, so the caller's
 * buffer must outlive them. Splitting at a separator and replacing search the bytes directly,
 * without decoding.
 */
#include "support/text.hpp"

#include <cstddef>

namespace vorlane {
namespace {

/// Reads the character at `position` and steps past it.
char32_t next_character(std::string_view text, std::size_t& position) {
    constexpr char32_t kReplacement = 0xFFFD;
    const auto lead = static_cast<unsigned char>(text[position++]);
    if (lead < 0x80) return lead;
    // These bytes are continuation bytes, leads of overlong two-byte forms, or leads of code
    // points beyond U+10FFFF. Just the one byte is consumed.
    if (lead < 0xC2 || lead > 0xF4) return kReplacement;
    const int following = lead < 0xE0 ? 1 : lead < 0xF0 ? 2 : 3;
    // The mask keeps the payload bits of the lead: 0x1F, 0x0F or 0x07 for 1, 2 or 3 following
    // bytes. E2 82 AC starts as 0x2, grows to 0x82 and ends as 0x20AC.
    char32_t character = lead & (0x3FU >> following);
    for (int i = 0; i < following; ++i) {
        // The offending byte is not consumed, so it is read again as the start of the next
        // character.
        if (position == text.size() || (text[position] & 0xC0) != 0x80) return kReplacement;
        character = character << 6 | (text[position++] & 0x3F);
    }
    return character;
}

bool ends_line(char32_t c) {
    return (c >= 0x0A && c <= 0x0D) || (c >= 0x1C && c <= 0x1E) || c == 0x85 || c == 0x2028 ||
           c == 0x2029;
}

}  // namespace

std::u32string decode_utf8(std::string_view text) {
    std::u32string characters;
    for (std::size_t i = 0; i < text.size();) characters += next_character(text, i);
    return characters;
}

std::string encode_utf8(std::u32string_view characters) {
    std::string text;
    for (const char32_t character : characters) {
        if (character < 0x80) {
            text += static_cast<char>(character);
            continue;
        }
        const int following = character < 0x800 ? 1 : character < 0x10000 ? 2 : 3;
        // The cast keeps the low byte of the shifted mask, which is C0, E0 or F0 for 1, 2 or 3
        // following bytes. U+20AC gives E0 | 2 = E2.
        text += static_cast<char>((0xFF80U >> following) | (character >> (6 * following)));
        for (int i = following - 1; i >= 0; --i) {
            text += static_cast<char>(0x80 | ((character >> (6 * i)) & 0x3F));
        }
    }
    return text;
}

// Contains every line end, and also 0x1F, which is white space but ends no line.
bool is_space(char32_t c) {
    return ends_line(c) || c == '\t' || c == ' ' || c == 0x1F || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x202F || c == 0x205F || c == 0x3000;
}

std::string_view strip(std::string_view text) {
    std::size_t begin = 0;
    std::size_t end = 0;
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t start = i;
        if (is_space(next_character(text, i))) continue;
        // An end of 0 means that no visible character has been seen yet. For two spaces, "a b" and
        // a space, begin is 2 and end is 5; text of white space alone leaves both at 0.
        if (end == 0) begin = start;
        end = i;
    }
    return text.substr(begin, end - begin);
}

std::vector<std::string_view> split_lines(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t begin = 0;
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t end = i;
        const char32_t character = next_character(text, i);
        if (!ends_line(character)) continue;
        if (character == '\r' && i < text.size() && text[i] == '\n') ++i;
        lines.push_back(text.substr(begin, end - begin));
        begin = i;
    }
    // A final line end adds no empty line: "a\n" gives one line and "a\n\n" gives two.
    if (begin < text.size()) lines.push_back(text.substr(begin));
    return lines;
}

// Gives one field more than there are separators, so empty text yields a single empty field.
std::vector<std::string_view> split(std::string_view text, char separator) {
    std::vector<std::string_view> fields;
    for (auto end = text.find(separator); end != text.npos; end = text.find(separator)) {
        fields.push_back(text.substr(0, end));
        text.remove_prefix(end + 1);
    }
    fields.push_back(text);
    return fields;
}

std::pair<std::string_view, std::string_view> split_first_word(std::string_view text) {
    text = strip(text);
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t end = i;
        if (is_space(next_character(text, i))) return {text.substr(0, end), strip(text.substr(i))};
    }
    return {text, {}};
}

// The search resumes behind each match, so inserted text is never searched again. An empty `from`
// would match at 0 forever.
std::string replace_all(std::string_view text, std::string_view from, std::string_view to) {
    std::string result;
    for (auto found = text.find(from); found != text.npos; found = text.find(from)) {
        result.append(text.substr(0, found)).append(to);
        text.remove_prefix(found + from.size());
    }
    return result.append(text);
}

}  // namespace vorlane
