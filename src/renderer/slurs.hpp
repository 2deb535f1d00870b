// Slurs join the pieces into which one held chord or sung note is cut.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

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

/// Slurs `from` to `to`. The prefix and the index of `from` make the slur's id unique in a score.
void join_with_slur(Row& from, Row& to, std::string_view id_prefix, std::size_t index,
                    std::int64_t beats_per_bar);

}  // namespace vorlane::renderer
