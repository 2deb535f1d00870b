// The transposition worker's program: the jobs of one batch, in order.
#pragma once

namespace vorlane::workers {

/// The program, as the process's arguments ask.
void transposition_main();

}  // namespace vorlane::workers
