// The running interpreter: imports, the platform, errors, plain values and process-wide state.
#pragma once

#include <nanobind/nanobind.h>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

namespace nb = nanobind;

namespace vorlane::python {

/// The first call of every module: sets its docstring and lets `vorlane::Error` reach Python.
void prepare_module(nb::module_& module, const char* docstring);

/// `import name`, giving the module itself also for a dotted name.
nb::object import_module(const char* name);

/// `from module import name`; a missing name is an ImportError.
nb::object import_from(const char* module, const char* name);

/// A built-in such as `sorted` or `ValueError`.
nb::object builtin(const char* name);

enum class Platform { windows, macos, other };

/// What `sys.platform` says at this moment.
Platform platform();

/// Raises the exception class `type`, such as `PyExc_OSError`, with a message.
[[noreturn]] void raise(nb::handle type, std::string_view message);

/// Takes ownership of a result of the C API, or throws the error that a null result stands for.
nb::object checked(PyObject* result);

/// `str(error)` and `type(error).__name__`
std::string error_text(const nb::python_error& error);
std::string error_class(const nb::python_error& error);

/// Raises KeyboardInterrupt if Ctrl-C was pressed.
void check_interrupt();

/// The text of a `str`, lone surrogates included; any other object is a TypeError.
std::string to_text(nb::handle text);
/// `str(object)` as text.
std::string text_of(nb::handle object);
/// The inverse of `to_text`.
nb::str to_str(std::string_view text);

/// `float(object)`, which also parses text.
double to_float(nb::handle object);
/// `int(object)`, which also parses text and truncates; beyond 64 bits an OverflowError.
std::int64_t to_int(nb::handle object);
/// `operator.index(object)`: integers only.
std::int64_t to_index(nb::handle object);
/// `bool(object)`
bool truthy(nb::handle object);
/// `item in container`
bool contains(nb::handle container, nb::handle item);
bool contains(nb::handle container, const char* key);
/// `isinstance(object, type)`
bool is_instance(nb::handle object, nb::handle type);

/// Writes one line to `sys.stdout` or `sys.stderr` and flushes it. Characters that the stream
/// cannot encode are escaped.
void print_line(std::string_view line);
void print_diagnostic(std::string_view line);

/// `os.environ`
nb::object environment();

/// Puts a folder at the front of the module search path.
void prepend_search_path(nb::handle folder);

/// Undoes a process-wide change when the scope ends, however it ends. A failure of the undoing is
/// reported on standard error and does not hide the failure that ended the scope.
class ScopeGuard {
public:
    explicit ScopeGuard(std::function<void()> undo) : undo_(std::move(undo)) {}
    ScopeGuard(const ScopeGuard&) = delete;
    ScopeGuard& operator=(const ScopeGuard&) = delete;
    ~ScopeGuard();

private:
    std::function<void()> undo_;
};

/// `with manager as entered: body(entered)`, for managers that suppress no exception.
void with_context(nb::handle manager, const std::function<void(nb::handle entered)>& body);

}  // namespace vorlane::python
