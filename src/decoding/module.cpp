// brathmor: turns what the models return into beats, meter and chord labels.
#include "decoding/bindings.hpp"
#include "python/interpreter.hpp"

NB_MODULE(brathmor, m) {
    using namespace vorlane;

    python::prepare_module(m, "Decodes the models' outputs into beats, meter and chord labels.");
    python::import_module("numpy");
    decoding::bind_chords(m);
    decoding::bind_joint_model(m);
    decoding::bind_rhythm(m);
    decoding::bind_constant_tempo(m);
}
