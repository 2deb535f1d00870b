// Every call into ONNX Runtime.
#pragma once

#include "python/paths.hpp"

namespace vorlane::sessions {

/// Whether this build of ONNX Runtime has the DirectML provider.
bool directml_offered();

/// How a session is to be opened.
class SessionSettings {
public:
    /// For the DirectML `adapter` with the CPU behind it, or for the CPU alone if it is None.
    explicit SessionSettings(nb::handle adapter);

    /// A new `InferenceSession` on the graph in `file`.
    nb::object open(const python::Path& file) const;

private:
    nb::object options_;
    nb::list providers_;
};

/// ONNX Runtime may leave out a provider that it was asked for without raising an error.
bool uses_directml(nb::handle session);

/// The arrays of `inputs` that the session's graph declares, by name.
nb::dict session_feed(nb::handle session, nb::handle inputs);

/// Runs the graph and returns the outputs `names`, by name and in that order.
nb::dict run_session(nb::handle session, const nb::list& names, const nb::dict& feed);

}  // namespace vorlane::sessions
