/*
 * Loads the htdemucs model from a local folder and runs it on one mix at a time. The constructor
 * imports both Demucs functions before it looks at the folder, so a missing package is reported
 * first.
 */
#include "audio/demucs.hpp"

#include "support/errors.hpp"

namespace vorlane::audio {
namespace {

using namespace nb::literals;
using namespace python;

constexpr int kSegmentSeconds = 7;

/// Demucs ends the process over a missing folder or package, which would leave a worker no chance
/// to report the error.
nb::object load(const nb::object& get_model, const Path& folder) {
    if (!folder.is_folder()) {
        raise(PyExc_FileNotFoundError, "The Demucs model folder is missing: " + folder.text());
    }
    try {
        return get_model("htdemucs", "repo"_a = folder.object());
    } catch (const nb::python_error& error) {
        // SystemExit is not a subclass of Exception, so ordinary Python handlers would let it
        // through; a RuntimeError reaches them.
        if (!error.matches(PyExc_SystemExit)) throw;
        throw RuntimeError("Demucs could not load the model in " + folder.text());
    }
}

}  // namespace

Demucs::Demucs(const Path& folder) {
    const nb::object get_model = import_from("demucs.pretrained", "get_model");
    apply_model_ = import_from("demucs.apply", "apply_model");
    model_ = load(get_model, folder);
}

nb::object Demucs::apply(nb::handle mix, const Device& device, nb::handle overlap,
                         int workers) const {
    // The model expects a batch, so a mix of 2 x n goes in as 1 x 2 x n. With `shifts` at 1,
    // Demucs applies a random time shift and undoes it, so two runs can differ slightly.
    const nb::object batch =
        apply_model_(model_, mix.attr("unsqueeze")(0), "device"_a = device.object(), "shifts"_a = 1,
                     "split"_a = true, "overlap"_a = overlap, "segment"_a = kSegmentSeconds,
                     "num_workers"_a = workers);
    return batch[nb::int_(0)].attr("cpu")();
}

}  // namespace vorlane::audio
