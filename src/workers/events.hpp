// The workers' one channel to the application: a line of JSON on standard output for each event.
#pragma once

#include <initializer_list>

#include "python/interpreter.hpp"

namespace vorlane::workers {

struct EventField {
    const char* name;
    nb::handle value;
};

/// Writes and flushes one event, its fields in the order given.
void emit(const char* kind, std::initializer_list<EventField> fields);

/// What follows the "error" event.
enum class AfterError { rethrow, exit_quietly };

/// Runs a worker's `main`, reports its failure as an "error" event and returns the exit status.
/// Ctrl-C and the argument parser's exit are no failures and pass through.
int run_guarded(void (*main)(), AfterError after_error);

/// Offers `emit` in a worker's module.
void bind_emit(nb::module_& module);

}  // namespace vorlane::workers
