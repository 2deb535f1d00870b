// plinvar: finds the application's native decoding library, if it brought one.
#include "kernels/native_decoder.hpp"
#include "python/interpreter.hpp"

// The module object doubles as the cache for the search: its attributes hold the decoder and
// whether the search has been made.
NB_MODULE(plinvar, m) {
    using namespace nb::literals;
    using namespace vorlane;
    using kernels::NativeDecoder;

    python::prepare_module(
        m, "Optional native recurrence kernels; the NumPy decoder remains the fallback.");
    python::import_module("numpy");
    // Both attributes must exist before the first call of decoder(), which reads `_loaded` and may
    // return `_decoder` as it stands here.
    m.attr("_decoder") = nb::none();
    m.attr("_loaded") = false;

    // find_native_decoder() fetches this class from the module by the name given here, so the two
    // must agree.
    nb::class_<NativeDecoder>(m, "NativeDecoder", "A loaded vldecode library.")
        .def(nb::init<nb::handle>(), "file"_a,
             "Loads the library at `file`. Raises OSError if it cannot be loaded or has another\n"
             "interface version, and AttributeError if it lacks an export.")
        .def_rw("library", &NativeDecoder::library, "The library's ctypes handle.")
        .def("rhythm", &NativeDecoder::rhythm, "observations"_a, "states"_a, "groups"_a,
             "The best state of every frame (int32), as `brathmor.joint_viterbi` defines it.\n\n"
             "Returns None for input that the library cannot take: no frames, scores that are\n"
             "not finite float32, ids or labels out of range, or an unsound graph.");

    // The module is looked up by name at each call, so the function itself holds no reference to
    // it.
    m.def(
        "decoder", [] { return kernels::find_native_decoder(python::import_module("plinvar")); },
        "The process's NativeDecoder, or None if there is none.\n\n"
        "Only the first call looks, and only on Windows, for vldecode.dll beside this module.");
}
