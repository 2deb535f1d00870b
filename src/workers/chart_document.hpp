// The application's own, editable chart of a song.
#pragma once

#include "python/paths.hpp"

namespace vorlane::workers {

/// Builds the document from what an analysis left in the folder `out`. `title` is text or None.
nb::dict chart_document(const python::Path& out, nb::handle title);

/// Stores it as chart.vorlanechart in `out`. After a failure an older chart is still whole.
void write_chart_document(const python::Path& out, const nb::dict& chart);

}  // namespace vorlane::workers
