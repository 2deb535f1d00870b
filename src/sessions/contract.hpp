// A model's entry in compiled.json, held against its file, its inputs and its outputs.
#pragma once

#include "python/paths.hpp"

namespace vorlane::sessions {

/// The contract's ONNX file, which must lie directly in `root` and have the stated SHA-256 digest.
python::Path verified_file(const python::Path& root, nb::handle contract);

/// Requires exactly the contract's input names, each with its shape and data type.
void check_inputs(nb::handle contract, nb::handle inputs);

/// The names of the contract's outputs, in its order.
nb::list output_names(nb::handle contract);

/// Requires each of the contract's outputs, with its shape and data type, and finite throughout.
void check_outputs(nb::handle contract, const nb::dict& outputs);

}  // namespace vorlane::sessions
