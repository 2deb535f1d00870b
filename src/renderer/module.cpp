// quendral: the lead-sheet renderer, as a program and as the functions of its stages.
#include "renderer/bindings.hpp"
#include "renderer/program.hpp"
#include "renderer/self_check.hpp"

// Registers the renderer with Python: the module's general setup, then the bindings of the chord,
// melody and score stages, then the self-check and the two program entries. The name must stay
// `quendral`, because the music21 lookup imports the module by it.
NB_MODULE(quendral, m) {
    using namespace vorlane::renderer;
    vorlane::python::prepare_module(
        m,
        "Writes a lead sheet (.mscx) from a beat grid, a chord timeline and optionally a melody\n"
        "and lyrics. Positions and lengths are in beats from the first downbeat.");

    bind_chords(m);
    bind_melody(m);
    bind_score(m);
    m.def("self_check", self_check,
          "Check every stage on fixed inputs; raise AssertionError at the first wrong result.");
    m.def("main", run_command_line, "Do what `sys.argv` asks for and return 0; a failure raises.");
    m.def("run", run_as_program, "The program's entry: `main`, on a console of any encoding.");
}
