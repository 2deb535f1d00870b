// The application's native decoding library: the engine's own recurrence behind a C interface.
#include <cstddef>
#include <cstdint>

#include "decoding/joint_recurrence.hpp"

#ifdef _WIN32
// `extern "C"` turns off C++ name mangling, so a foreign-function caller finds the functions under
// their plain names.
#define VL_EXPORT extern "C" __declspec(dllexport)
#else
// Default visibility keeps the symbols exported even when the library is built with hidden
// visibility.
#define VL_EXPORT extern "C" __attribute__((visibility("default")))
#endif

VL_EXPORT std::int32_t vl_decoder_version() {
    return 1;
}

/// Writes the best state of every frame into `path`. The caller has checked the graph, and owns
/// all memory: `previous`, `current` and `back` are scratch space.
VL_EXPORT void vl_joint_path(std::int32_t frames, std::int32_t count,
                             std::int32_t destination_count, std::int32_t group_count,
                             const float* observations, const std::int32_t* labels,
                             const std::int32_t* sources, const std::int32_t* destinations,
                             const std::int32_t* source_offsets,
                             const std::int32_t* destination_offsets,
                             const std::int64_t* weight_offsets, const float* flat_weights,
                             const std::int32_t* lookup, float* previous, float* current,
                             std::int32_t* back, std::int32_t* path) {
    // Widened before any multiplication: 50,000 frames times 50,000 destinations is 2.5 billion,
    // beyond a 32-bit integer. A negative count would turn into a huge size here.
    const auto length = static_cast<std::size_t>(frames);
    const auto states = static_cast<std::size_t>(count);
    const auto columns = static_cast<std::size_t>(destination_count);
    const auto groups = static_cast<std::size_t>(group_count);
    // The view copies nothing. Offset tables hold one entry more than there are groups, and the
    // last one gives the length of the data: source offsets 0, 3, 5 mean two groups and five
    // sources.
    const vorlane::PackedGraphView graph{
        .labels = {labels, states},
        .sources = {sources, static_cast<std::size_t>(source_offsets[groups])},
        .destinations = {destinations, columns},
        .source_offsets = {source_offsets, groups + 1},
        .destination_offsets = {destination_offsets, groups + 1},
        .weight_offsets = {weight_offsets, groups + 1},
        .weights = {flat_weights, static_cast<std::size_t>(weight_offsets[groups])},
        .lookup = {lookup, states},
    };
    // `previous[0]` also goes in as an argument of its own, so it must hold a value on entry.
    // `back` needs frames times destinations entries: 100 frames and 50 destinations take 5000.
    vorlane::decoding::best_joint_path(
        graph, {observations, length * vorlane::label_count}, previous[0],
        {{previous, states}, {current, states}, {back, length * columns}}, {path, length});
}
