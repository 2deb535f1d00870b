// vintrago: the chord and rhythm networks, run in ONNX Runtime.
#include <utility>

#include "python/interpreter.hpp"
#include "sessions/compiled_model.hpp"
#include "sessions/manifest.hpp"

using namespace nb::literals;
using vorlane::sessions::CompiledModel;

// The body runs when Python first imports the module, and its order matters. The package imports
// come before the readers and the class are registered, so a missing package ends the import
// early. The readers must be in place before a CompiledModel is constructed, since its file check
// looks them up on this module.
NB_MODULE(vintrago, m) {
    vorlane::python::prepare_module(m, "The chord and rhythm networks, run in ONNX Runtime.");
    // A caller learns from this module's ImportError that the compiled runtime is missing.
    for (const char* name : {"numpy", "onnxruntime"}) vorlane::python::import_module(name);
    // Taken once, here, like any module's imported names: a later change to hollimar does not
    // reach the sessions, a change to these attributes does.
    for (const char* name : {"read_bytes", "read_text"}) {
        // read_bytes serves the digest check in verified_file and read_text the manifest. Both
        // functions fetch the attribute from vintrago when they run, so the two names must stay as
        // they are here.
        m.attr(name) = vorlane::python::import_from("hollimar", name);
    }

    // dynamic_attr lets Python code set further attributes on an instance. The C++ methods read
    // the writable fields afresh at each call, but an open session keeps the settings it was
    // opened with: after `adapter` is set to None, `device` says "cpu" at once, while the session
    // changes only after release() and the next open. The setters of `adapter` and `session`
    // accept None because that is their cleared state.
    nb::class_<CompiledModel>(m, "CompiledModel", nb::dynamic_attr(),
                              "One network, run on DirectML or on the CPU.")
        .def(nb::init<nb::handle, nb::handle, nb::handle>(), "root"_a, "contract"_a,
             "adapter"_a = nb::none(),
             R"(Verify a model's file. Its session opens at the first prediction.

Args:
    root: The model folder.
    contract: The model's entry in compiled.json: "file", "sha256", "inputs" and "outputs".
    adapter: The index of a DirectML adapter, or None for the CPU.

Raises:
    ValueError: The file is no ".onnx" file directly in `root`, or its digest differs.)")
        .def_rw("file", &CompiledModel::file, "The path of the ONNX file.")
        .def_rw("contract", &CompiledModel::contract, "The model's entry in compiled.json.")
        .def_rw("adapter", &CompiledModel::adapter, nb::for_setter(nb::arg("value").none()),
                "The DirectML adapter; None on the CPU, and for good after a fallback.")
        .def_rw("session", &CompiledModel::session, nb::for_setter(nb::arg("value").none()),
                "The inference session, or None while it is closed.")
        .def_rw("cpu_operations", &CompiledModel::cpu_operations,
                "Holds \"compiled-session\" once a GPU failure has moved the model to the CPU.")
        .def_prop_ro("device", &CompiledModel::device, "\"directml\" or \"cpu\".")
        .def("_open", &CompiledModel::open, "Open a new session, on the CPU if DirectML fails.")
        .def("release", &CompiledModel::release,
             "Close the session to free its memory. The next prediction opens a new one.")
        .def("predict", &CompiledModel::predict, "inputs"_a,
             R"(Run the network on one window. A failure on the GPU is retried once on the CPU.

Args:
    inputs: An array for each input name of the contract, of its shape and data type.

Returns:
    A dict of the contract's outputs, in its order.

Raises:
    ValueError: The inputs or outputs differ from the contract, or an output is not finite.)");

    m.def(
        "models",
        [](nb::handle root) {
            // A named local, so that both members can be moved out below. If either model fails
            // its check, load_models throws and Python receives neither.
            auto models = vorlane::sessions::load_models(root);
            // Moving passes on the Python references that each model holds, and the resulting
            // Python objects own their models. Callers unpack by position, so the chord model must
            // stay first.
            return nb::make_tuple(std::move(models.chords), std::move(models.rhythm));
        },
        "root"_a,
        R"(Return the (chord, rhythm) models that compiled.json in the folder `root` describes.

The chosen acceleration is reported on standard error.

Raises:
    ImportError: The application's module `tarsivel` is missing.
    ValueError: The manifest is not supported, or a model file does not match it.)");
}
