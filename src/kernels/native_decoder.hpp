// The vldecode library, reached through the interpreter's foreign-function facility.
#pragma once

#include "python/interpreter.hpp"

namespace vorlane::kernels {

class NativeDecoder {
public:
    /// An OSError if the library cannot be loaded or has another interface version, an
    /// AttributeError if it lacks an export.
    explicit NativeDecoder(nb::handle file);

    /// The state path, or None for a graph that the library must not see: it checks nothing.
    nb::object rhythm(nb::handle observations, nb::handle states, nb::handle groups) const;

    nb::object library;
};

/// The process's NativeDecoder, or None: only the first call looks, and only on Windows, for
/// vldecode.dll beside the module `module`. The outcome is kept in the module's own attributes,
/// which the interpreter releases in time.
nb::object find_native_decoder(nb::handle module);

}  // namespace vorlane::kernels
