/*
 * Carries the joint graph across the Python boundary and returns the state chosen for each frame.
 * A graph built in C++ is first written out as arrays; decode_path then offers those arrays to the
 * application's decoder and, if there is none or it answers None, rebuilds them into a packed
 * graph and searches that. Both routes therefore start from the same arrays, and find_joint_path
 * converts whichever result comes back.
 */
#include "decoding/path_finder.hpp"

#include <string>
#include <utility>

#include "decoding/joint_viterbi.hpp"
#include "python/arrays.hpp"
#include "python/unpack.hpp"
#include "support/packed_graph.hpp"

namespace vorlane::decoding {
namespace {

using python::InputArray;
using python::to_array;

void raise_on(GraphFault fault) {
    if (fault) throw ValueError(std::string(*fault));
}

// Labels go in first, then the groups in the order given, and finish comes last because the search
// accepts only a finished graph. The first fault at any of these steps ends the conversion with a
// ValueError.
PackedGraph to_packed_graph(nb::handle states, nb::handle groups) {
    const InputArray<std::int64_t> array(states, "states");
    const auto table = array.matrix();
    if (table.columns == 0) throw ValueError("states has no column of labels");
    std::vector<std::int64_t> labels(table.rows);
    // Only column 0 is used here; interval and pattern matter to the native decoder and to beat
    // placement, not to this search.
    for (std::size_t id = 0; id < table.rows; ++id) labels[id] = table(id, 0);

    PackedGraph graph;
    raise_on(graph.set_labels(labels));
    for (const nb::handle group : groups) {
        const auto members = python::unpack<3>(group);
        const InputArray<std::int64_t> sources(members[0], "sources");
        const InputArray<std::int64_t> destinations(members[1], "destinations");
        const InputArray<float> weights(members[2], "weights");
        // Each row of weights belongs to the source at the same position, so the counts must agree
        // before the flat values are handed over.
        if (weights.matrix().rows != sources.size()) {
            throw ValueError("weights must have one row for each source");
        }
        raise_on(graph.add_group(sources.vector(), destinations.vector(), weights.values()));
    }
    raise_on(graph.finish());
    return graph;
}

}  // namespace

nb::object from_states(std::span<const JointState> states) {
    std::vector<std::int16_t> table;
    for (const JointState& state : states) {
        table.insert(table.end(), {state.label, state.interval, state.pattern});
    }
    // Without states there are no rows to shape, so the empty table goes out without the
    // three-column shape.
    if (table.empty()) return to_array(std::move(table));
    return to_array(std::move(table), {states.size(), state_columns});
}

nb::list from_groups(std::span<const TransitionGroup> groups) {
    nb::list triples;
    for (const TransitionGroup& group : groups) {
        triples.append(nb::make_tuple(to_array(group.sources), to_array(group.destinations),
                                      to_array(group.weights)));
    }
    return triples;
}

nb::object decode_path(nb::handle observations, nb::handle states, nb::handle groups) {
    if (const nb::object native = python::import_from("plinvar", "decoder")(); !native.is_none()) {
        nb::object path = native.attr("rhythm")(observations, states, groups);
        if (!path.is_none()) return path;
    }
    const InputArray<float> array(observations, "observations");
    const auto scores = array.matrix();
    const PackedGraph graph = to_packed_graph(states, groups);
    // The inner function ends, and so takes the interpreter lock again, before to_array creates a
    // Python object from the result. The search itself touches only C++ data, whose source array
    // stays alive in this scope.
    return to_array([&] {
        const nb::gil_scoped_release unlocked;
        return joint_viterbi(scores, graph);
    }());
}

std::vector<std::int64_t> find_joint_path(nb::handle observations, const JointGraph& graph) {
    const InputArray<std::int64_t> path(
        decode_path(observations, from_states(graph.states), from_groups(graph.groups)), "path");
    // The vector is a view of the array, which is released on return, so the values are copied
    // out.
    const auto states = path.vector();
    return {states.begin(), states.end()};
}

}  // namespace vorlane::decoding
