// The optional notation library, which names the lengths that an unusual grid produces.
#pragma once

#include <map>
#include <optional>

#include "renderer/note_values.hpp"

namespace vorlane::renderer {

/// An `OddLengthNamer`. The library is slow to load, so it is imported at the first call, once a
/// process; `quendral.m21_duration` holds the outcome: None before, then its module or False.
class Music21 {
public:
    /// Nothing when the library is not installed or has no name for the length either.
    std::optional<NoteValue> operator()(double beats);

private:
    std::map<double, std::optional<NoteValue>>
        named_;  ///< a chart repeats a few lengths many times
};

}  // namespace vorlane::renderer
