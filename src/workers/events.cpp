/*
 * Prints events as prefixed lines of JSON and runs a worker's main so that its failure becomes an
 * event too. Calls from C++ and from Python meet in one writer, which puts the type before the
 * other fields.
 */
#include "workers/events.hpp"

#include "python/json.hpp"
#include "support/errors.hpp"

namespace vorlane::workers {
namespace {

using namespace nb::literals;
using namespace python;

void write_event(nb::handle kind, const nb::dict& fields) {
    // The update below would otherwise replace the event's kind.
    if (contains(fields, "type")) throw TypeError("An event cannot have a field named 'type'");
    nb::dict event;
    event["type"] = kind;
    event.update(fields);
    // The JSON is built before printing starts, so a value it refuses leaves no partial line.
    print_line("VL_DESKTOP:" + to_text(to_json(event)));
}

}  // namespace

void emit(const char* kind, std::initializer_list<EventField> fields) {
    nb::dict named;
    for (const EventField& field : fields) named[field.name] = field.value;
    write_event(to_str(kind), named);
}

int run_guarded(void (*main)(), AfterError after_error) {
    try {
        // Called through the interpreter, so that every C++ failure comes back as a Python one.
        nb::cpp_function(main)();
        return 0;
    } catch (const nb::python_error& error) {
        // KeyboardInterrupt and SystemExit do not derive from Exception, so they leave here
        // without an event.
        if (!error.matches(PyExc_Exception)) throw;
        emit("error", {{"message", to_str(error_text(error))}});
        if (after_error == AfterError::rethrow) throw;
        return 1;
    }
}

void bind_emit(nb::module_& module) {
    module.def(
        "emit", [](const nb::str& kind, const nb::kwargs& fields) { write_event(kind, fields); },
        "kind"_a, "fields"_a,
        "Print one event line for the application: its kind, then the fields in the order given.\n"
        "\n"
        "A field named `type`, or a value that JSON cannot hold, is a TypeError and prints "
        "nothing.");
}

}  // namespace vorlane::workers
