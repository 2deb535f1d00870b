// What faltrune does when it is run as a program.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace vorlane::chords {

using Combine = std::function<std::string(std::string_view main, std::string_view bass)>;

/// Tries `combine` on eight known pairs of timelines; a wrong result throws `AssertionError`.
void self_check(const Combine& combine);

}  // namespace vorlane::chords
