/*
 * Computes the features of the whole song once, then runs the network over them window by window.
 * The kept frames of a window are collected under the name of their output and joined along time
 * at the end. Windows must be taken in song order, since both the joined result and the growing
 * feature range depend on it.
 */
#include "pipeline/rhythm_pass.hpp"

#include "pipeline/rhythm_windows.hpp"
#include "pipeline/slices.hpp"
#include "python/arrays.hpp"

namespace vorlane::pipeline {

using namespace nb::literals;
using python::import_from;

nb::dict rhythm_outputs(nb::handle models, nb::handle samples) {
    const nb::object rhythm_inputs = import_from("gessamir", "rhythm_inputs");
    const nb::object features = import_from("gessamir", "rhythm_features")(samples);

    FeatureBounds bounds;
    nb::dict pieces;
    for (const RhythmWindow& window : rhythm_windows(nb::len(features))) {
        python::check_interrupt();
        const nb::object rows = along_first_axis(features, window.begin, window.end);
        // Widened before the run, so a window's own values count too. After windows of -3 to 2 and
        // -1 to 4, the second is scaled by -3 to 4.
        bounds.widen(python::InputArray<float>(rows, "features").values());
        const nb::object outputs = models.attr("predict_rhythm")(
            rhythm_inputs(rows, "minimum"_a = bounds.low, "maximum"_a = bounds.high));

        for (const nb::handle name : outputs) {
            const nb::object array = outputs[name];
            if (!pieces.contains(name)) pieces[name] = nb::list();
            pieces[name].attr("append")(along_time(array, window.keep_begin, window.keep_end));
        }
    }

    const nb::object concatenate = import_from("numpy", "concatenate");
    nb::dict joined;
    // Axis 1 is time. A song without feature frames has no pieces and gives an empty dict.
    for (const auto& [name, arrays] : pieces) joined[name] = concatenate(arrays, "axis"_a = 1);
    return joined;
}

}  // namespace vorlane::pipeline
