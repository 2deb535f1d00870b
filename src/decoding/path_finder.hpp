// The joint rhythm path: found by the application's native library when it brought one, else by
// the same recurrence compiled here.
#pragma once

#include <nanobind/nanobind.h>

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "decoding/joint_graph.hpp"

namespace vorlane::decoding {

namespace nb = nanobind;

/// The columns of a state array: label, interval, pattern.
inline constexpr std::size_t state_columns = 3;

/// The states as an int16 array, [states, 3]: label, interval, pattern.
nb::object from_states(std::span<const JointState> states);

/// The transitions as (sources, destinations, weights) triples of arrays.
nb::list from_groups(std::span<const TransitionGroup> groups);

/// The best state path through the arrays of a joint graph, as an int64 array.
nb::object decode_path(nb::handle observations, nb::handle states, nb::handle groups);

/// The same for a graph built here; the native library needs it as arrays all the same.
std::vector<std::int64_t> find_joint_path(nb::handle observations, const JointGraph& graph);

}  // namespace vorlane::decoding
