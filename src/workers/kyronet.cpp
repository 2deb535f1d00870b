// The analysis worker: one song to its chart document.
#include "python/interpreter.hpp"
#include "python/paths.hpp"
#include "workers/analysis_worker.hpp"
#include "workers/chart_document.hpp"
#include "workers/events.hpp"

namespace vorlane::workers {
namespace {

using namespace python;

/// The application's folder may be signed or read-only, so neither this process nor its children
/// may leave caches in it.
void disable_bytecode_caches() {
    import_module("sys").attr("dont_write_bytecode") = true;
    environment()["PYTHONDONTWRITEBYTECODE"] = "1";
}

}  // namespace
}  // namespace vorlane::workers

NB_MODULE(kyronet, m) {
    using namespace nb::literals;
    using namespace vorlane;
    using namespace vorlane::workers;

    python::prepare_module(m, "The analysis worker: turns one song into a chord chart.");
    disable_bytecode_caches();

    bind_emit(m);
    m.def(
        "document",
        [](nb::handle out, nb::handle title) { return chart_document(python::Path(out), title); },
        "out"_a, "title"_a.none(),
        "Build the chart document from the analysis folder `out`; `title` may be None.\n\n"
        "Reads analysis.json, metro.json, chart.mscx and chords.txt, and writes nothing. VLServer\n"
        "must be importable, as it is after `tamsorel.configure`.");
    m.def("main", analysis_main, "Analyse, convert or probe, as the process's arguments ask.");
    m.def(
        "run", [] { return run_guarded(analysis_main, AfterError::rethrow); },
        "The program: `main`, with a failure reported as an \"error\" event and raised again.");
}
