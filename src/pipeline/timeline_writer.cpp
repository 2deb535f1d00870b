/*
 * Writes the key and then the chord changes as rows of text. A run of equal classes becomes one
 * row at the time of its first segment, and only then is the namer called.
 */
#include "pipeline/timeline_writer.hpp"

#include <cmath>
#include <iomanip>
#include <locale>
#include <sstream>

#include "support/errors.hpp"
#include "support/numbers.hpp"

namespace vorlane::pipeline {
namespace {

constexpr double seconds_per_minute = 60.0;

void write_row(std::ostream& text, double time, const std::string& label) {
    // 75.5 leaves 15.5 seconds and 1 minute, written as "01:15.50". The width must be set anew for
    // each number, while fill and precision persist.
    const double seconds = std::fmod(time, seconds_per_minute);
    const std::int64_t minutes = to_int64((time - seconds) / seconds_per_minute);
    text << std::setw(2) << minutes << ':' << std::setw(5) << seconds << "  " << label << '\n';
}

}  // namespace

std::string chord_timeline(const std::string& key, std::span<const double> times,
                           std::span<const std::int64_t> chord_classes, const ChordNamer& name) {
    if (chord_classes.size() != times.size()) {
        throw ValueError("The chord path must have one class for each segment");
    }
    std::ostringstream text;
    // Keeps the decimal point a point, whatever the global locale is.
    text.imbue(std::locale::classic());
    text << std::fixed << std::setprecision(2) << std::setfill('0');

    write_row(text, 0.0, key);
    for (std::size_t i = 0; i < times.size(); ++i) {
        // Classes 3, 3, 5, 3 give three rows: the return to 3 counts as a change.
        if (i == 0 || chord_classes[i] != chord_classes[i - 1]) {
            write_row(text, times[i], name(chord_classes[i]));
        }
    }
    return text.str();
}

}  // namespace vorlane::pipeline
