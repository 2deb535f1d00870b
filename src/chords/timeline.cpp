#include "chords/timeline.hpp"

#include <algorithm>
#include <cstdlib>

#include "support/digits.hpp"
#include "support/errors.hpp"
#include "support/text.hpp"

namespace vorlane::chords {
namespace {

constexpr std::size_t kWholeStampLength = 5;  // mm:ss

/// The number of characters of the stamp that `text` starts with, 0 without one.
std::size_t stamp_length(std::u32string_view text) {
    const auto digit_at = [&](std::size_t i) { return i < text.size() && decimal_digit(text[i]); };
    if (!(digit_at(0) && digit_at(1) && digit_at(3) && digit_at(4) && text[2] == U':')) return 0;
    std::size_t length = kWholeStampLength;
    if (digit_at(length + 1) && text[length] == U'.') {
        ++length;
        while (digit_at(length)) ++length;
    }
    return length;
}

}  // namespace

// Scanned by hand: the equivalent pattern takes quadratic time on a long run of inner spaces.
std::optional<TimelineRow> read_row(std::string_view line) {
    const std::u32string text = decode_utf8(line);
    const std::size_t stamp_end = stamp_length(text);
    if (stamp_end == 0 || text.size() < stamp_end + 2 || !is_space(text[stamp_end])) {
        return std::nullopt;
    }
    // A label has at least one character, even when that can only be the last space.
    std::size_t first = stamp_end + 1;
    while (first + 1 < text.size() && is_space(text[first])) ++first;
    std::size_t end = text.size();
    while (end > first + 1 && is_space(text[end - 1])) --end;
    return TimelineRow{encode_utf8(text.substr(0, stamp_end)),
                       encode_utf8(text.substr(first, end - first))};
}

// Stricter than the renderer's reading of the same files (renderer/input_files.cpp), which takes
// any whole number of minutes and any number of seconds around the colon.
double stamp_seconds(std::string_view stamp) {
    const std::u32string text = decode_utf8(stamp);
    if (text.empty() || stamp_length(text) != text.size()) {
        throw ValueError("Not a time stamp: " + std::string(stamp));
    }
    std::string digits;
    for (const char32_t character : text) {
        if (const auto digit = decimal_digit(character)) digits += static_cast<char>('0' + *digit);
    }
    const int minutes = std::stoi(digits.substr(0, 2));
    // An exponent in place of the decimal point keeps the reading independent of the locale.
    const std::string seconds = digits.substr(2) + "e-" + std::to_string(digits.size() - 4);
    return minutes * 60 + std::strtod(seconds.c_str(), nullptr);
}

std::vector<Event> read_events(std::string_view timeline) {
    std::vector<Event> events;
    for (const auto& line : split_lines(timeline)) {
        if (auto row = read_row(line)) {
            events.push_back({stamp_seconds(row->stamp), std::move(row->chord)});
        }
    }
    std::stable_sort(events.begin(), events.end(),
                     [](const Event& a, const Event& b) { return a.at < b.at; });
    return events;
}

std::optional<Root> read_root(std::string_view chord) {
    for (const auto& [letter, pitch_class] : natural_pitch_classes) {
        if (!chord.starts_with(letter)) continue;
        const std::string_view rest = chord.substr(1);
        if (rest.starts_with('#') || rest.starts_with("♯")) {
            return Root{std::string(letter) + '#', (pitch_class + 1) % 12};
        }
        if (rest.starts_with('b') || rest.starts_with("♭")) {
            return Root{std::string(letter) + 'b', (pitch_class + 11) % 12};
        }
        return Root{std::string(letter), pitch_class};
    }
    return std::nullopt;
}

bool is_no_chord(std::string_view chord) {
    return std::find(kNoChordLabels.begin(), kNoChordLabels.end(), chord) != kNoChordLabels.end();
}

}  // namespace vorlane::chords
