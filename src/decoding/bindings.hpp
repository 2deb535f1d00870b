// The Python face of the decoders: one bind function a topic, and the conversions they share.
#pragma once

#include <nanobind/nanobind.h>

#include <cstdint>
#include <span>
#include <vector>

#include "decoding/beat_grid.hpp"
#include "decoding/joint_graph.hpp"
#include "decoding/observations.hpp"
#include "support/matrix.hpp"

namespace vorlane::decoding {

namespace nb = nanobind;

void bind_chords(nb::module_& m);
void bind_joint_model(nb::module_& m);
void bind_rhythm(nb::module_& m);
void bind_constant_tempo(nb::module_& m);

/// Whether this is an array of 32-bit floats.
bool is_single_precision(nb::handle array);

/// An integer that fits an `int`.
int to_small_int(nb::handle number);

/// The time and the pattern index of every beat of an iterable of (time, is downbeat, pattern
/// index). Whether a beat is a downbeat is left unread, and false.
BeatGrid timed_patterns(nb::handle beats);

/// The first item, the time, of every beat of a list; none at all when fewer than two beats make
/// no interval. The other items are left unread.
std::vector<double> interval_beat_times(nb::handle beats);

/// To a list of (float, bool, int).
nb::list from_beat_grid(std::span<const TrackedBeat> beats);

/// From an iterable of (numerator, denominator).
std::vector<MeterPattern> to_patterns(nb::handle patterns);

/// The class with the highest score in every frame of `result[head]`, [1, frames, classes].
std::vector<std::int32_t> best_classes(nb::handle result, const char* head);

/// The observations, [frames, 3], for the three beat heads of `result`.
Matrix<float> observations_of(nb::handle result, double ratio = default_beat_ratio);

}  // namespace vorlane::decoding
