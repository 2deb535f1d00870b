// The transposition worker. A whole batch shares one process, because loading PyTorch takes longer
// than shifting a short file.
#include "python/interpreter.hpp"
#include "workers/transposition_worker.hpp"

NB_MODULE(zerrowin, m) {
    using namespace vorlane;

    python::prepare_module(m, "The transposition worker: shifts audio files by semitones.");
    m.attr("pitch_audio") = python::import_from("ombrisk", "pitch_audio");
    m.def("main", workers::transposition_main,
          "Run the jobs of the process's arguments in order, stopping at the first failure.");
    m.def("run", workers::transposition_main,
          "The program: `main` as it is, since this worker prints no events.");
}
