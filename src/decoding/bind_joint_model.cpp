// The stages of the beat tracker, one by one.
#include <optional>
#include <utility>

#include "decoding/beat_placement.hpp"
#include "decoding/bindings.hpp"
#include "decoding/path_finder.hpp"
#include "python/arrays.hpp"
#include "python/unpack.hpp"

namespace vorlane::decoding {
namespace {

using python::InputArray;
using python::to_array;

/// A beat head of any shape, in its own precision.
class Head {
public:
    // Picks the branch by the array's own type, so doubles are not narrowed to floats on the way
    // in. Whatever is not single precision takes the second branch.
    Head(nb::handle result, const char* name) {
        const nb::object array = result[name];
        if (is_single_precision(array)) {
            values_ = singles_.emplace(array, name).values();
        } else {
            values_ = doubles_.emplace(array, name).values();
        }
    }
    Activation values() const { return values_; }

private:
    // The constructor fills exactly one of these two. The array then lives as long as the Head, so
    // keep the Head in a named variable while its values are in use.
    std::optional<InputArray<float>> singles_;
    std::optional<InputArray<double>> doubles_;
    Activation values_;
};

// Turns the int64 table from Python back into typed states. The row number is the state's id, so
// rows are neither skipped nor reordered, and an empty table with the right columns gives no
// states.
std::vector<JointState> to_states(nb::handle states) {
    const InputArray<std::int64_t> array(states, "states");
    const auto table = array.matrix();
    if (table.columns != state_columns) throw ValueError("states must have 3 columns");
    std::vector<JointState> rows;
    for (std::size_t id = 0; id < table.rows; ++id) {
        const auto row = table.row(id);
        // Checked on the 64-bit values, before they are narrowed: an interval of 40000 would
        // otherwise wrap to -25536 in 16 bits. Both label bounds are inclusive, which relies on
        // `no_beat` being the lowest label and `downbeat` the highest.
        if (row[0] < no_beat || row[0] > downbeat || !std::in_range<std::int16_t>(row[1]) ||
            !std::in_range<std::int16_t>(row[2])) {
            throw IndexError("states holds a label, interval or pattern out of range");
        }
        rows.push_back({static_cast<Label>(row[0]), static_cast<std::int16_t>(row[1]),
                        static_cast<std::int16_t>(row[2])});
    }
    return rows;
}

}  // namespace

// Outside the unnamed namespace because decode_rhythm's binding calls it as well, with the default
// ratio.
Matrix<float> observations_of(nb::handle result, double ratio) {
    const Head beats(result, "output_beats");
    const Head other_beats(result, "output_beats_no_downbeats");
    const Head downbeats(result, "output_downbeats");
    // The downbeats come last here, whereas the activations of the whole decoder put them second.
    // All three have the same type, so swapping two of them would still compile.
    return rhythm_observations(beats.values(), other_beats.values(), downbeats.values(), ratio);
}

void bind_joint_model(nb::module_& m) {
    using namespace nb::literals;

    m.def(
        "joint_graph",
        [](nb::handle minimum, nb::handle maximum, nb::handle patterns) {
            const JointGraph graph =
                joint_graph(to_small_int(minimum), to_small_int(maximum), to_patterns(patterns));
            // The graph ends with this call, so both parts become Python objects here. They go
            // back in as the `states` and `groups` of joint_viterbi, and `states` also into
            // placed_beats.
            return nb::make_tuple(from_states(graph.states), from_groups(graph.groups));
        },
        "minimum"_a, "maximum"_a, "patterns"_a,
        "The hidden Markov model over meter, tempo and position in the bar.\n\n"
        "Beats last from `minimum` to `maximum` frames; `patterns` lists the meters as\n"
        "(numerator, denominator). Returns (states, groups): an int16 row (label, interval,\n"
        "pattern index) for each state, and a triple (sources, destinations, log weights) for\n"
        "each beat line and, last, for the bar line.");

    m.def("joint_viterbi", &decode_path, "observations"_a, "states"_a, "groups"_a,
          "The most likely state of every frame (int32), from `rhythm_observations` and\n"
          "`joint_graph`. Raises ValueError for scores that are not finite or an unsound graph.\n\n"
          "Store backpointers only at beat boundaries, keeping long songs bounded.");

    m.def(
        "rhythm_observations",
        [](nb::handle result, nb::handle ratio) {
            // With the default ratio these are the same scores that decode_rhythm works from, so
            // the single stages can be compared with the whole.
            return to_array(observations_of(result, python::to_float(ratio)));
        },
        "result"_a, "ratio"_a = default_beat_ratio,
        "Log scores of \"no beat\", \"beat\" and \"downbeat\" (float32, frames x 3) from the "
        "rhythm\n"
        "model's outputs. The evidence for \"no beat\" is divided by `ratio` - 1.");

    m.def(
        "placed_beats",
        [](nb::handle observations, nb::handle states, nb::handle path, nb::handle fps) {
            const InputArray<float> scores(observations, "observations");
            const InputArray<std::int64_t> ids(path, "path");
            // The states are checked again on the way in, as the table may have been changed in
            // Python since joint_graph made it. The converted vector is a temporary that lasts
            // until the whole expression is done, so placed_beats can safely look into it.
            return from_beat_grid(placed_beats(scores.matrix(), to_states(states), ids.vector(),
                                               python::to_float(fps)));
        },
        "observations"_a, "states"_a, "path"_a, "fps"_a = frames_per_second,
        "The beats along a state path, as (seconds, is downbeat, pattern index).");
}

}  // namespace vorlane::decoding
