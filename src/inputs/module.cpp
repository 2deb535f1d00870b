// gessamir: the input tensors of the chord and rhythm models.
#include <optional>
#include <utility>

#include "inputs/chord_window.hpp"
#include "inputs/log_mel.hpp"
#include "inputs/rhythm_window.hpp"
#include "inputs/scipy_fft.hpp"
#include "python/arrays.hpp"
#include "python/interpreter.hpp"
#include "support/errors.hpp"
#include "support/finite.hpp"

namespace vorlane::inputs {
namespace {

using python::InputArray;
using python::to_array;

/// With the leading axis of 1 that the models expect.
nb::object batch_of_one(Matrix<float> matrix) {
    // The move takes the values alone. The sizes are members of their own, so they can still be
    // read whichever argument is evaluated first. A grid of 2 rows becomes [1, 2, columns].
    return to_array(std::move(matrix.values), {1, matrix.rows, matrix.columns});
}

// None becomes an empty optional, which scale_rhythm_window() replaces with the window's own
// extreme. That differs from 0.0, which is a real bound.
std::optional<double> to_bound(nb::handle bound) {
    return bound.is_none() ? std::nullopt : std::optional(python::to_float(bound));
}

// All three arguments are checked before any tensor is built, so a bad timeline cannot leave a
// half-filled dict.
nb::dict chord_inputs(nb::handle samples, nb::handle beats, nb::handle downbeats) {
    const InputArray<float> audio(samples, "samples");
    // The rank is tested first, and the short circuit keeps is_chord_window() from seeing the
    // values of, say, a stereo array of shape [n, 2].
    if (audio.rank() != 1 || !is_chord_window(audio.values())) {
        throw ValueError("Expected one finite mono window at 22050 Hz, no longer than 60 seconds");
    }
    const InputArray<double> times(beats, "beats");
    const InputArray<double> bars(downbeats, "downbeats");
    for (const auto* timeline : {&times, &bars}) {
        if (timeline->rank() != 1 || !is_timeline(timeline->values())) {
            throw ValueError("Beat timestamps must be finite, ordered, window-relative seconds");
        }
    }

    // One pass over the times yields both the grid and the segmentation. Each is moved out once
    // below, so neither may be read after its tensor is made.
    BeatMarks marks = mark_beats(times.values(), bars.values());
    nb::dict tensors;
    tensors["input"] = to_array(pad_chord_window(audio.values()), {1, chord_model::window_samples});
    tensors["beats"] = batch_of_one(std::move(marks.grid));
    tensors["segmentation"] = to_array(std::move(marks.segmentation), {1, chord_model::frames});
    return tensors;
}

// The transform is built before the audio is looked at, so a missing SciPy is reported even when
// the samples are bad too. It holds on to its last batch of spectra, and making a new one here
// keeps calls from sharing that state.
nb::object rhythm_features(nb::handle samples) {
    const RealFft fft = SciPyFft();
    const InputArray<float> audio(samples, "samples");
    // Emptiness needs a test of its own, because an empty array has no value that could fail to be
    // finite.
    if (audio.rank() != 1 || audio.size() == 0 || !all_finite(audio.values())) {
        throw ValueError("Expected finite mono audio at 44100 Hz");
    }
    return to_array(log_mel_features(audio.values(), fft));
}

nb::dict rhythm_inputs(nb::handle features, nb::handle minimum, nb::handle maximum) {
    const InputArray<float> window(features, "features");
    if (window.rank() != 2 || !is_rhythm_window(window.matrix())) {
        throw ValueError("Expected 1 ... 4096 frames with 128 finite mel features");
    }
    // Converted only after the window has passed, so a bad window is reported ahead of a bad
    // bound.
    const std::optional<double> low = to_bound(minimum);
    const std::optional<double> high = to_bound(maximum);
    nb::dict tensors;
    tensors["input_melspec"] = batch_of_one(scale_rhythm_window(window.matrix(), low, high));
    return tensors;
}

}  // namespace
}  // namespace vorlane::inputs

NB_MODULE(gessamir, m) {
    using namespace nb::literals;
    using namespace vorlane::inputs;
    vorlane::python::prepare_module(m, "The input tensors of the chord and rhythm models.");
    // Imported with the module, so that a missing NumPy fails here and not in the middle of a
    // first call.
    vorlane::python::import_module("numpy");

    // These come from the constants that shape the tensors, so callers can cut windows of the
    // right size. They describe the chord model alone: the rhythm functions work at 44100 Hz.
    m.attr("SAMPLE_RATE") = chord_model::sample_rate;
    m.attr("WINDOW_SAMPLES") = chord_model::window_samples;
    m.attr("HOP") = chord_model::hop;
    m.attr("FRAMES") = chord_model::frames;

    // nanobind turns None away from a named argument unless it is marked none(). With the mark,
    // None reaches the function and its own argument handling.
    m.def("chord_inputs", &chord_inputs, "samples"_a.none(), "beats"_a.none(), "downbeats"_a.none(),
          R"(Build the chord model's inputs for up to a minute of a song.

Args:
    samples: Mono audio at SAMPLE_RATE, at most WINDOW_SAMPLES long.
    beats: Ascending seconds from the window's start. Times outside the window leave no mark.
    downbeats: The same for the first beats of the bars.

Returns:
    Three float32 tensors. "input", [1, WINDOW_SAMPLES], is the audio followed by silence.
    "beats", [1, 2, FRAMES], is 1 at the frames of the beats and, in its second channel, of the
    downbeats. "segmentation", [1, FRAMES], is 1 where a chord may begin: at the start, on each
    beat and halfway between beats.

Raises:
    ValueError: An argument is not one-dimensional or not finite, the audio is too long, or
        the times are out of order.)");

    // The 1 in the row count is the frame at time 0: 44100 samples give 44100 // 441 + 1 = 101
    // rows.
    m.def("rhythm_features", &rhythm_features, "samples"_a.none(),
          R"(Compute a song's log-mel spectrogram, 100 frames a second.

Args:
    samples: Mono audio at 44100 Hz.

Returns:
    A float32 array, [len(samples) // 441 + 1, 128], of ln(1 + energy) in mel bands between
    27.5 Hz and 16 kHz. Row i is centred on i / 100 seconds.

Raises:
    ValueError: The audio is empty, not one-dimensional or not finite.)");

    // The bounds must be passed by name, so they cannot be swapped by position. At 100 rows a
    // second, 4096 rows hold 40.96 seconds.
    m.def("rhythm_inputs", &rhythm_inputs, "features"_a.none(), nb::kw_only(),
          "minimum"_a = nb::none(), "maximum"_a = nb::none(),
          R"(Build the rhythm model's input for one window of a song.

Args:
    features: Consecutive rows from rhythm_features, [1 to 4096, 128].
    minimum: The level that maps to about 0, if it is below the window's own lowest.
    maximum: The level that maps to 1, if it is above the window's own highest.

Returns:
    One float32 tensor, "input_melspec", [1, 4096, 131]: the scaled features, then zeros.

Raises:
    ValueError: The features have another shape or are not finite.)");
}
