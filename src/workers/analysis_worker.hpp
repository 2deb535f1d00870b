// The analysis worker's program: analyse a song, convert an analysis folder, or probe.
#pragma once

namespace vorlane::workers {

/// The program, as the process's arguments ask.
void analysis_main();

}  // namespace vorlane::workers
