/*
 * Shifts a recording in pitch by sending it through torchaudio block by block. `shift_in_blocks`
 * works on matrices alone, and the `shift` callback does the trip to tensors and back. Writing
 * comes last, once the whole output exists.
 */
#include "audio/transposition.hpp"

#include <algorithm>
#include <utility>

#include "audio/audio_file.hpp"
#include "audio/pitch_blocks.hpp"
#include "audio/shift_ratio.hpp"
#include "audio/torch.hpp"
#include "python/arrays.hpp"

namespace vorlane::audio {
namespace {

using namespace nb::literals;
using namespace python;

constexpr int kMostThreads = 4;

}  // namespace

void pitch_audio(nb::handle source, const Path& target, nb::handle semitones) {
    const Torch torch;
    const nb::object pitch_shift = import_from("torchaudio.functional", "pitch_shift");
    const Audio audio = read_audio(source);
    const InputArray<float> samples(audio.samples, "The audio");
    const auto rate = static_cast<std::size_t>(to_int(audio.rate));
    // Lowers the count but never raises it: 16 threads become 4, while 2 stay 2.
    torch.set_threads(std::min(torch.threads(), kMostThreads));

    // `pitch_shift` is told this rate instead of the file's own, which goes to `shift_in_blocks`
    // and into the written file.
    const int small_rate = nominal_rate(to_float(semitones));
    const auto shift = [&](Matrix<float> block) {
        return Torch::to_matrix(pitch_shift(torch.to_tensor(std::move(block)), small_rate,
                                            semitones, "n_fft"_a = kFftSize,
                                            "hop_length"_a = kHopLength));
    };
    Matrix<float> output;
    torch.in_inference_mode([&] { output = shift_in_blocks(samples.matrix(), rate, shift); });
    Torch::release_freed_memory();
    write_processed(target, std::move(output), audio.rate);
}

}  // namespace vorlane::audio
