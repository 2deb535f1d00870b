/*
 * Runs the rhythm decoder's best-path search in a native library through ctypes.
 * find_native_decoder() makes at most one attempt to build a NativeDecoder, whose constructor
 * checks the interface version before it declares the main function. rhythm() then checks the
 * scores, packs the state graph into flat arrays and hands both over with buffers for the result.
 * Input that fails one of its checks gives None, which leaves the caller free to decode another
 * way.
 */
#include "kernels/native_decoder.hpp"

#include <cstdint>
#include <limits>
#include <optional>

#include "python/arrays.hpp"
#include "python/paths.hpp"
#include "python/unpack.hpp"
#include "support/finite.hpp"
#include "support/packed_graph.hpp"

namespace vorlane::kernels {
namespace {

using python::InputArray;

constexpr int interface_version = 1;

// Comparing the whole shape also settles the rank. NumPy counts byte order as part of a dtype, so
// float32 in foreign byte order does not match.
bool is_float32_matrix(nb::handle array, std::size_t rows, std::size_t columns) {
    return array.attr("dtype").equal(nb::str("float32")) &&
           array.attr("shape").equal(nb::make_tuple(rows, columns));
}

// A true result from set_labels(), add_group() or finish() means refusal, and one refusal discards
// the whole graph.
std::optional<PackedGraph> pack(nb::handle states, nb::handle groups) {
    PackedGraph graph;
    // This is states[:, 0], the column of labels, so `states` must take NumPy's two-part index.
    const nb::object labels =
        states[nb::make_tuple(nb::slice(nb::none(), nb::none(), nb::none()), 0)];
    if (graph.set_labels(InputArray<std::int64_t>(labels, "labels").vector())) return {};
    for (const nb::handle group : groups) {
        const auto [sources, destinations, weights] = python::unpack<3>(group);
        // The library takes no group that leads nowhere, though the array decoder passes one by.
        if (nb::len(sources) == 0 || nb::len(destinations) == 0 ||
            !is_float32_matrix(weights, nb::len(sources), nb::len(destinations)) ||
            graph.add_group(InputArray<std::int64_t>(sources, "sources").vector(),
                            InputArray<std::int64_t>(destinations, "destinations").vector(),
                            InputArray<float>(weights, "weights").values())) {
            return {};
        }
    }
    if (graph.finish()) return {};
    return graph;
}

// The spans look into the packed graph, while NumPy needs an array that owns its values. In the
// call below these arrays are temporaries, which live until the call has returned.
template <typename T>
nb::object copy_of(std::span<const T> values) {
    return python::to_array(std::vector<T>(values.begin(), values.end()));
}

}  // namespace

NativeDecoder::NativeDecoder(nb::handle file) {
    const nb::object ctypes = python::import_module("ctypes");
    const nb::object int32 = ctypes.attr("c_int32");
    library = ctypes.attr("CDLL")(nb::str(file));

    // The version comes first, since the signature declared further down holds for that interface
    // alone. A missing export raises AttributeError at the lookup.
    const nb::object version = library.attr("vl_decoder_version");
    version.attr("argtypes") = nb::tuple();
    version.attr("restype") = int32;
    if (python::to_index(version()) != interface_version) {
        python::raise(PyExc_OSError, "Unsupported decoder ABI");
    }

    const nb::object ndpointer = python::import_from("numpy.ctypeslib", "ndpointer");
    // ctypes then checks the dtype and contiguity of every array at the call, and refuses a
    // mismatch before the library runs.
    const auto array_of = [&](const char* dtype) {
        return ndpointer(dtype, nb::arg("flags") = "C_CONTIGUOUS");
    };
    const nb::object f = array_of("float32");
    const nb::object i = array_of("int32");
    const nb::object q = array_of("int64");
    // Four counts, then thirteen arrays, in the order in which rhythm() passes them. The weight
    // offsets are the one 64-bit array. A change here must be matched there, and in the library.
    const nb::object joint_path = library.attr("vl_joint_path");
    joint_path.attr("argtypes") =
        nb::make_tuple(int32, int32, int32, int32, f, i, i, i, i, i, q, f, i, f, f, i, i);
    joint_path.attr("restype") = nb::none();
}

nb::object NativeDecoder::rhythm(nb::handle observations, nb::handle states,
                                 nb::handle groups) const {
    const std::size_t listed_states = nb::len(states);
    const std::size_t frames = nb::len(observations);
    // ctypes cuts a larger number down to 32 bits without an error, so the limit has to be tested
    // here.
    constexpr std::size_t max_frames = std::numeric_limits<std::int32_t>::max();
    if (frames == 0 || listed_states == 0 || frames > max_frames ||
        !is_float32_matrix(observations, frames, label_count)) {
        return nb::none();
    }
    const nb::object numpy = python::import_module("numpy");
    // Copies only if the scores are not yet contiguous and aligned. The finite check then reads
    // the same array that the library gets.
    const nb::object scores =
        numpy.attr("require")(observations, nb::none(), nb::make_tuple("C", "ALIGNED"));
    if (!all_finite(InputArray<float>(scores, "observations").values())) return nb::none();

    const std::optional<PackedGraph> packed = pack(states, groups);
    if (!packed) return nb::none();
    // The view borrows from `packed`, which must stay alive until the arrays have been copied.
    const PackedGraphView graph = packed->view();
    const std::size_t count = graph.labels.size();
    const std::size_t columns = graph.destinations.size();

    // The library's working memory. `previous` holds the scores before the first frame, `current`
    // needs no initial values, and `back` has a column for each entry of the graph's destinations,
    // not for each state.
    const nb::object previous = numpy.attr("full")(count, packed->start_score(), "float32");
    const nb::object current = numpy.attr("empty")(count, "float32");
    const nb::object back = numpy.attr("empty")(nb::make_tuple(frames, columns), "int32");
    nb::object path = numpy.attr("empty")(frames, "int32");
    // Nothing is returned: the library writes its answer into `path`.
    library.attr("vl_joint_path")(
        frames, count, columns, graph.group_count(), scores, copy_of(graph.labels),
        copy_of(graph.sources), copy_of(graph.destinations), copy_of(graph.source_offsets),
        copy_of(graph.destination_offsets), copy_of(graph.weight_offsets), copy_of(graph.weights),
        copy_of(graph.lookup), previous, current, back, path);
    return path;
}

// One attempt for the life of the process.
nb::object find_native_decoder(nb::handle module) {
    if (python::truthy(module.attr("_loaded"))) return module.attr("_decoder");
    // Set before the attempt, so that a failure counts as the one attempt and later calls return
    // None at once.
    module.attr("_loaded") = true;
    if (python::platform() == python::Platform::windows) {
        try {
            const auto file = python::Path(module.attr("__file__")).parent() / "vldecode.dll";
            module.attr("_decoder") = module.attr("NativeDecoder")(file.object());
        } catch (const nb::python_error& error) {
            // A library that is absent, does not fit or lacks an export leaves the decoder at
            // None. Other errors go on to the caller.
            if (!error.matches(PyExc_OSError) && !error.matches(PyExc_AttributeError)) throw;
        }
    }
    return module.attr("_decoder");
}

}  // namespace vorlane::kernels
