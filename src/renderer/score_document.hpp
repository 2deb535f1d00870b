// The lead sheet as a MuseScore 4 file: one part, one staff, one voice.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "renderer/lead_sheet.hpp"
#include "renderer/score_elements.hpp"

namespace vorlane::renderer {

/// One measure. The `first` one carries the key and time signatures.
std::string measure_xml(std::span<const MeasureItem> items, bool first, bool line_break,
                        const StaffStyle& style, const OddLengthNamer& name_odd_length);

/// The whole score, with line feeds as line ends.
std::string render(const LeadSheet& sheet, const OddLengthNamer& name_odd_length);

}  // namespace vorlane::renderer
