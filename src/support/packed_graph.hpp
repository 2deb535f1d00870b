// The joint rhythm graph as flat arrays: what the decoders read, and what a native library is
// given.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace vorlane {

/// A state emits "no beat", "beat" or "downbeat"; these are the columns of the observations.
inline constexpr std::size_t label_count = 3;

/// A set of states that all lead to all of another set.
struct PackedGroup {
    std::span<const std::int32_t> sources;
    std::span<const std::int32_t> destinations;
    const float* weights;  ///< [destinations, sources], natural logarithms

    const float* weights_into(std::size_t destination) const {
        return weights + destination * sources.size();
    }
};

/// A sound graph of S states and G groups, in memory that belongs to someone else.
struct PackedGraphView {
    std::span<const std::int32_t> labels;               ///< S
    std::span<const std::int32_t> sources;              ///< state ids, group after group
    std::span<const std::int32_t> destinations;         ///< state ids, group after group
    std::span<const std::int32_t> source_offsets;       ///< G + 1
    std::span<const std::int32_t> destination_offsets;  ///< G + 1
    std::span<const std::int64_t> weight_offsets;       ///< G + 1
    std::span<const float> weights;
    std::span<const std::int32_t> lookup;  ///< S: the state's place in `destinations`, or -1

    std::size_t group_count() const { return source_offsets.size() - 1; }

    PackedGroup group(std::size_t g) const {
        const auto slice = [g](auto ids, auto offsets) {
            return ids.subspan(offsets[g], offsets[g + 1] - offsets[g]);
        };
        return {slice(sources, source_offsets), slice(destinations, destination_offsets),
                weights.data() + weight_offsets[g]};
    }
};

/// Why a graph cannot be decoded, in words for the user; empty when nothing is wrong.
using GraphFault = std::optional<std::string_view>;

/// Checks and packs a graph: set_labels(), add_group() for each group, then finish(). The
/// recurrence trusts every index, so view() may only be used when none of them reported a fault.
class PackedGraph {
public:
    [[nodiscard]] GraphFault set_labels(std::span<const std::int64_t> labels);

    /// A group without destinations adds nothing; one with destinations needs sources.
    ///
    /// @param weights  [sources, destinations]
    [[nodiscard]] GraphFault add_group(std::span<const std::int64_t> sources,
                                       std::span<const std::int64_t> destinations,
                                       std::span<const float> weights);

    [[nodiscard]] GraphFault finish();

    PackedGraphView view() const;

    /// The log of the uniform prior over the states.
    float start_score() const;

private:
    std::vector<std::int32_t> labels_;
    std::vector<std::int32_t> sources_;
    std::vector<std::int32_t> destinations_;
    std::vector<std::int32_t> source_offsets_{0};
    std::vector<std::int32_t> destination_offsets_{0};
    std::vector<std::int64_t> weight_offsets_{0};
    std::vector<float> weights_;
    std::vector<std::int32_t> lookup_;
};

}  // namespace vorlane
