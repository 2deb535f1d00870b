// brathmor's constant-tempo grid: the tempi worth trying, and the grid that keeps one of them.
#include <nanobind/stl/vector.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "decoding/bindings.hpp"
#include "decoding/constant_grid.hpp"
#include "decoding/constant_tempo.hpp"
#include "python/arrays.hpp"
#include "python/interpreter.hpp"

namespace vorlane::decoding {
namespace {

using namespace nb::literals;

// Pools two sources: the model's tempo class in each frame and the gaps between the tracked beats.
// grid_of calls this too, so the tempi listed for Python are the ones its search tries.
std::vector<double> tempi_of(nb::handle result, nb::handle variable) {
    const std::vector<std::int32_t> tempo_classes = best_classes(result, "output_tempo");
    return constant_tempi(tempo_classes, interval_beat_times(variable));
}

// Runs steadiest_pulse and counted_pulse as separate steps, where constant_beats would do both, so
// that the later arguments can wait until a pulse is found.
nb::list grid_of(nb::handle result, nb::handle variable, nb::handle patterns, nb::handle duration) {
    const auto head = [result](const char* name) {
        return python::InputArray<float>(nb::object(result[name]), name);
    };
    const auto beats = head("output_beats");
    const auto downbeats = head("output_downbeats");
    const std::vector<double> tempi = tempi_of(result, variable);
    // Declared outside the block so that the result survives it, while the guard inside gives the
    // lock back before any Python object is made.
    std::optional<PulseTrain> pulse;
    {
        // `beats`, `downbeats` and `tempi` are already converted and stay alive in this function,
        // so the search needs nothing from the interpreter.
        const nb::gil_scoped_release released;
        pulse = steadiest_pulse(beats.values(), downbeats.values(), tempi);
    }
    // Without a steady pulse there are no bars to count, and nothing more is read.
    if (!pulse) return nb::list();

    // This and the next two conversions touch Python objects, so they have to finish before the
    // lock is released again.
    const double seconds = python::to_float(duration);
    const std::vector<MeterPattern> meters = to_patterns(patterns);
    const auto other_beats = head("output_beats_no_downbeats");
    BeatGrid grid;
    {
        const nb::gil_scoped_release released;
        // The order is beats, downbeats, other beats. counted_pulse throws if either of the last
        // two is shorter than the first, because it reads them at the frame of each pulse. At 120
        // beats per minute and a phase of 0.25 s the pulses fall at 0.25, 0.75 and 1.25 s, which
        // are frames 25, 75 and 125.
        grid = counted_pulse(*pulse, {beats.values(), downbeats.values(), other_beats.values()},
                             meters, seconds);
    }
    // The third item of each beat is a position in `meters`, which serves as an index into
    // `patterns` only while to_patterns keeps the order.
    return from_beat_grid(grid);
}

}  // namespace

void bind_constant_tempo(nb::module_& m) {
    m.def("constant_tempi", &tempi_of, "result"_a, "variable"_a,
          R"(List the tempi worth trying for a song that keeps one tempo.

Args:
    result: The rhythm model's outputs; only "output_tempo", [1, frames, classes], is read.
    variable: The tracked beats, each (seconds, is downbeat, pattern index).

Returns:
    Beats per minute, a tenth apart, within 3 of the three commonest tempi that the model
    heard and of the three commonest between the tracked beats. Not sorted; never empty.)");

    m.def("constant_beats", &grid_of, "result"_a, "variable"_a, "patterns"_a, "duration"_a,
          R"(Lay equally spaced beats over a song and count them into bars.

Args:
    result: The rhythm model's outputs: "output_beats", "output_downbeats" and
        "output_beats_no_downbeats", [1, frames, 1] each, and "output_tempo".
    variable: The tracked beats, which suggest tempi; see constant_tempi.
    patterns: The meters to choose from, each (numerator, denominator).
    duration: The length of the audio in seconds.

Returns:
    The beats in time order, each (seconds, is downbeat, index into patterns). Empty when no
    tempo fits, and then "output_beats_no_downbeats", `patterns` and `duration` are not read.

Raises:
    ValueError: There are no frames, a head is shorter than "output_beats", or, once a tempo
        fits, the patterns hold no bar that can be counted.)");
}

}  // namespace vorlane::decoding
