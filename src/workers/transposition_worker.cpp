/*
 * Runs pitch-shifting jobs one after another. read_jobs turns either form of the arguments, a JSON
 * array or three positional values, into a list, so that transposition_main has one loop for both.
 * An exception leaves that loop: earlier jobs stay done and later ones do not start.
 */
#include "workers/transposition_worker.hpp"

#include "python/command_line.hpp"
#include "python/json.hpp"
#include "support/errors.hpp"

namespace vorlane::workers {
namespace {

using namespace nb::literals;
using namespace python;

nb::list read_jobs(const nb::object& options) {
    // A batch takes precedence over the positional arguments, which are then ignored. The text
    // "[]" is a valid batch with no jobs.
    if (truthy(options.attr("batch"))) {
        const nb::object batch = parse_json(options.attr("batch"));
        if (!nb::isinstance<nb::list>(batch)) {
            throw ValueError("--batch must be a JSON array of jobs");
        }
        return nb::borrow<nb::list>(batch);
    }
    nb::dict job;
    for (const char* key : {"source", "target", "semitones"}) job[key] = options.attr(key);
    nb::list jobs;
    jobs.append(job);
    return jobs;
}

}  // namespace

void transposition_main() {
    const nb::object options = CommandLine()
                                   .add("--batch")
                                   .add("source", "nargs"_a = "?")
                                   .add("target", "nargs"_a = "?")
                                   .add("semitones", "nargs"_a = "?", "type"_a = builtin("int"))
                                   .parse();
    const nb::object pitch_audio = import_from("zerrowin", "pitch_audio");
    for (const nb::handle job : read_jobs(options)) {
        if (!nb::isinstance<nb::dict>(job)) throw TypeError("Each job must be a JSON object");
        // All three keys are read before the call, so a job that lacks one raises before its audio
        // is touched.
        const nb::object source = job["source"];
        const nb::object target = job["target"];
        const nb::object semitones = job["semitones"];
        pitch_audio(source, target, semitones);
    }
}

}  // namespace vorlane::workers
