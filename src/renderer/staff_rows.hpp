// The items of the staff's one voice, which every stage from the slashes to the measures passes on.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace vorlane::renderer {

/// An exact fraction in lowest terms.
struct Fraction {
    std::int64_t numerator = 0;
    std::int64_t denominator = 1;  ///< positive
};

/// The other end of a slur: move by whole measures first, then by the offset.
struct SpannerLocation {
    std::int64_t measures = 0;
    Fraction offset;  ///< whole notes
};

/// The slur that ends on a note and the one that starts on it.
struct Slurs {
    std::optional<SpannerLocation> prev;
    std::optional<SpannerLocation> next;
    std::optional<std::string> id;  ///< names the slur that starts here
};

/// A slash, a sung note or a rest.
struct Row {
    double start = 0.0;                ///< beats from the first downbeat
    double duration = 0.0;             ///< beats
    std::optional<std::string> chord;  ///< the symbol printed above it
    Slurs slurs;
    bool is_hit = true;                 ///< false for a rest
    std::optional<std::int64_t> pitch;  ///< MIDI; sung notes only
};

}  // namespace vorlane::renderer
