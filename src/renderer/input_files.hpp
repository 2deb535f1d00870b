// The renderer's input files, read into plain records. Numbers and JSON follow Python's grammar.
#pragma once

#include <span>
#include <string_view>
#include <vector>

#include "python/paths.hpp"
#include "renderer/chord_grid.hpp"
#include "renderer/lead_sheet.hpp"
#include "renderer/lyrics.hpp"
#include "renderer/melody_cleanup.hpp"

namespace vorlane::renderer {

/// What the renderer takes from metro.json.
struct Metro {
    std::vector<double> beats;  ///< seconds; at least two
    double anchor = 0.0;        ///< raw beat coordinate of the first downbeat
    Meter meter;
};

/// Raises SystemExit when the document has fewer than two beats.
Metro read_metro(const python::Path& file);

/// "01:07.50" is 67.5.
double seconds(std::string_view stamp);

/// The rows of a chord timeline in file order, without comments and repeated lines.
std::vector<TimelineRow> parse_chords(const python::Path& file);

std::vector<LyricEvent> read_lyrics(const python::Path& file, const Metro& metro);

/// The notes of a melody document, snapped to `step` divisions of a beat and polished.
std::vector<MelodyEvent> quantized_melody(const python::Path& file, double step,
                                          const PolishOptions& options,
                                          std::span<const double> beats, double anchor);

}  // namespace vorlane::renderer
