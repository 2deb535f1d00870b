// One song from its audio file to its score, step by step.
#pragma once

#include "python/interpreter.hpp"

namespace vorlane::pipeline {

struct AnalysisRequest {
    nb::handle audio;   ///< the song's file
    nb::handle out;     ///< the output folder
    nb::handle title;   ///< text or a path, None for the default; anything else fails the renderer
    nb::handle bass;    ///< whether to find inversions in the separated bass stem
    nb::handle notify;  ///< called with a message and a fraction; may be None
};

/// Fills the output folder using `models`, a `TranslatedModels`. Any error ends the run at once;
/// analysis.json is written last, so a run that fails leaves no new one.
void run_analysis(nb::handle models, const AnalysisRequest& request);

}  // namespace vorlane::pipeline
