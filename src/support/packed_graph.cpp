/*
 * Packs a graph given as 64-bit ids and per-group weight matrices into flat 32-bit arrays, and
 * checks each part before any of it is stored. The labels come first, since their number bounds
 * the state ids a group may name. Each group then appends its ids, its weights and one closing
 * entry in every offset list, and the last step builds the way back from a state to its
 * destination column. The view points into these vectors, so it holds only while the object lives
 * and is not changed.
 */
#include "support/packed_graph.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "support/finite.hpp"

namespace vorlane {
namespace {

// Ids, offsets and lookup columns are stored as int32, so counts up to this limit survive the
// casts.
constexpr std::size_t max_count = std::numeric_limits<std::int32_t>::max();

bool all_below(std::span<const std::int64_t> values, std::size_t limit) {
    return std::all_of(values.begin(), values.end(), [limit](std::int64_t value) {
        return value >= 0 && static_cast<std::size_t>(value) < limit;
    });
}

void append(std::vector<std::int32_t>& target, std::span<const std::int64_t> values) {
    for (const std::int64_t value : values) target.push_back(static_cast<std::int32_t>(value));
}

}  // namespace

GraphFault PackedGraph::set_labels(std::span<const std::int64_t> labels) {
    if (labels.empty()) return "The rhythm graph has no states.";
    if (labels.size() > max_count) return "The rhythm graph is too large.";
    if (!all_below(labels, label_count)) return "A state's label must be 0, 1 or 2.";
    append(labels_, labels);
    return {};
}

GraphFault PackedGraph::add_group(std::span<const std::int64_t> sources,
                                  std::span<const std::int64_t> destinations,
                                  std::span<const float> weights) {
    // A meter whose bar fits no beat interval of the range still has its beat groups, empty ones.
    if (sources.empty() && !destinations.empty()) {
        return "A transition group needs sources and destinations.";
    }
    if (sources_.size() + sources.size() > max_count ||
        destinations_.size() + destinations.size() > max_count) {
        return "The rhythm graph is too large.";
    }
    // A group without destinations must come with no weights, since the product is then 0.
    if (weights.size() != sources.size() * destinations.size()) {
        return "A transition group needs one weight for each source and destination.";
    }
    if (!all_below(sources, labels_.size()) || !all_below(destinations, labels_.size())) {
        return "A transition group names a state that does not exist.";
    }
    if (!all_finite(weights)) return "Transition weights must be finite.";

    append(sources_, sources);
    append(destinations_, destinations);
    // The weights arrive with one row per source and are stored with one row per destination, as
    // weights_into() expects. With 2 sources and 3 destinations, inputs 0 1 2 3 4 5 are stored in
    // the order 0 3 1 4 2 5.
    for (std::size_t j = 0; j < destinations.size(); ++j) {
        for (std::size_t i = 0; i < sources.size(); ++i) {
            weights_.push_back(weights[i * destinations.size() + j]);
        }
    }
    // Even an empty group closes its offsets, so group numbers follow the order of the calls.
    source_offsets_.push_back(static_cast<std::int32_t>(sources_.size()));
    destination_offsets_.push_back(static_cast<std::int32_t>(destinations_.size()));
    weight_offsets_.push_back(static_cast<std::int64_t>(weights_.size()));
    return {};
}

GraphFault PackedGraph::finish() {
    if (destinations_.empty()) return "The rhythm graph has no transition groups.";
    // Destinations 2, 0 among three states give the lookup 1, -1, 0. A repeated state would
    // overwrite its first column, hence the check in the loop.
    lookup_.assign(labels_.size(), -1);
    std::int32_t column = 0;
    for (const std::int32_t state : destinations_) {
        if (lookup_[state] >= 0) return "A state is listed as a destination more than once.";
        lookup_[state] = column++;
    }
    // Any other state can continue the one below it.
    if (lookup_.front() < 0) return "State 0 must be a destination.";
    return {};
}

PackedGraphView PackedGraph::view() const {
    return {labels_,         sources_, destinations_, source_offsets_, destination_offsets_,
            weight_offsets_, weights_, lookup_};
}

// Equals log(1/S), about -1.386 for 4 states, so the labels must be set first.
float PackedGraph::start_score() const {
    return static_cast<float>(-std::log(static_cast<double>(labels_.size())));
}

}  // namespace vorlane
