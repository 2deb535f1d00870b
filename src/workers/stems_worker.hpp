// The stems worker's program: separate a song when asked, then report its waveforms.
#pragma once

namespace vorlane::workers {

/// The program, as the process's arguments ask.
void stems_main();

}  // namespace vorlane::workers
