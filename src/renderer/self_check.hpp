// The renderer's check of itself, run by `quendral --self-check`.
#pragma once

namespace vorlane::renderer {

/// Checks every stage on fixed inputs, through the module as a caller sees it; throws
/// AssertionError at the first wrong result, whatever the interpreter's optimisation level.
void self_check();

}  // namespace vorlane::renderer
