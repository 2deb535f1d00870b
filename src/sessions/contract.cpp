/*
 * Holds a model to its contract entry at three points: the file when the model is constructed, the
 * arrays before a run and the arrays after it. A mismatch found by these checks is thrown as
 * ValueError, which CompiledModel turns into a CPU retry when it comes from the outputs of a GPU
 * run. Inputs and outputs share one test of shape and data type.
 */
#include "sessions/contract.hpp"

#include "support/errors.hpp"

namespace vorlane::sessions {
namespace {

using python::import_from;

nb::list tensor_names(nb::handle specs) {
    nb::list names;
    for (const nb::handle spec : specs) names.append(spec["name"]);
    return names;
}

// An array's shape is a tuple and JSON gives a list, which Python never treats as equal, hence the
// conversion. Passing the stated type through numpy's dtype lets a name such as "float32" compare
// with the array's own type.
bool matches(nb::handle array, nb::handle spec) {
    const nb::object shape = array.attr("shape");
    return nb::list(shape).equal(spec["shape"]) &&
           array.attr("dtype").equal(import_from("numpy", "dtype")(spec["dtype"]));
}

bool all_finite(nb::handle array) {
    return python::truthy(import_from("numpy", "isfinite")(array).attr("all")());
}

}  // namespace

python::Path verified_file(const python::Path& root, nb::handle contract) {
    const python::Path file = root / python::to_text(contract["file"]);
    // Done before the file is read. A name like "sub/a.onnx" fails because its parent is not
    // `root`, and the suffix must be in lower case.
    if (file.parent().object().not_equal(root.object()) ||
        python::to_text(file.object().attr("suffix")) != ".onnx") {
        throw ValueError("Invalid compiled model path");
    }
    const nb::object content = import_from("vintrago", "read_bytes")(file.object());
    const nb::object digest = import_from("hashlib", "sha256")(content).attr("hexdigest")();
    // hexdigest gives lower-case digits, so the contract must state them that way too.
    if (digest.not_equal(contract["sha256"])) {
        throw ValueError("Compiled model integrity check failed");
    }
    return file;
}

void check_inputs(nb::handle contract, nb::handle inputs) {
    const nb::object specs = contract["inputs"];
    const nb::object set = python::builtin("set");
    // Iterating a dict yields its keys; as sets, the names may come in any order, but a missing or
    // an extra one fails.
    if (set(inputs).not_equal(set(tensor_names(specs)))) {
        throw ValueError("Unexpected model inputs");
    }
    for (const nb::handle spec : specs) {
        const nb::object name = spec["name"];
        if (!matches(import_from("numpy", "asarray")(inputs[name]), spec)) {
            throw ValueError("Incorrect model input shape or dtype");
        }
    }
}

nb::list output_names(nb::handle contract) {
    return tensor_names(contract["outputs"]);
}

// Outputs are looked up by name, so their order does not matter, and names outside the contract
// are not examined.
void check_outputs(nb::handle contract, const nb::dict& outputs) {
    const nb::object specs = contract["outputs"];
    for (const nb::handle spec : specs) {
        const nb::object name = spec["name"];
        const nb::object array = python::checked(PyObject_GetItem(outputs.ptr(), name.ptr()));
        if (!matches(array, spec) || !all_finite(array)) throw ValueError("Invalid model output");
    }
}

}  // namespace vorlane::sessions
