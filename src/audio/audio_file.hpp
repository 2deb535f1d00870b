// Audio files in and out.
#pragma once

#include "audio/decoders.hpp"
#include "python/paths.hpp"
#include "support/matrix.hpp"

namespace vorlane::audio {

/// At least one frame of finite samples. A `rate` of None keeps the file's rate, and `channels`
/// other than 1 or 2 keeps its channels.
Audio read_audio(nb::handle file, nb::handle rate = nb::none(), nb::handle channels = nb::none());

/// Replaces `target` whole with 16-bit PCM, in the container that its extension names.
void write_pcm16(const python::Path& target, const Audio& audio);

/// The same for processed audio (frames x channels), which is scaled down if it would clip.
void write_processed(const python::Path& target, Matrix<float> samples, nb::handle rate);

}  // namespace vorlane::audio
