/*
 * Wraps the interpreter's C API and standard modules so that a failure surfaces as a C++ exception
 * instead of a return code. New objects pass through `checked`, yes-or-no answers through
 * `checked_truth` and integers through `narrowed`. Text crosses by way of `to_text` and `to_str`,
 * which use the same encoding and so invert each other. The functions at the end run clean-up when
 * a scope ends, whether it succeeded or not.
 */
#include "python/interpreter.hpp"

#include <exception>

#include "support/errors.hpp"

namespace vorlane::python {
namespace {

// These C API calls answer -1 with a Python error pending, otherwise 0 or 1.
bool checked_truth(int result) {
    if (result < 0) throw nb::python_error();
    return result != 0;
}

std::int64_t narrowed(const nb::object& integer) {
    const long long value = PyLong_AsLongLong(integer.ptr());
    // -1 is also a legitimate value, so only a pending error tells a failure from the number.
    if (value == -1 && PyErr_Occurred()) throw nb::python_error();
    return value;
}

void write_line(const char* stream_name, std::string_view line) {
    const nb::object stream = import_module("sys").attr(stream_name);
    if (stream.is_none()) return;  // started without a console
    const nb::str text = to_str(std::string(line) + '\n');
    try {
        stream.attr("write")(text);
    } catch (const nb::python_error& error) {
        if (!error.matches(PyExc_UnicodeEncodeError)) throw;
        const nb::object encoding = stream.attr("encoding");
        // Encoding with escapes and decoding again yields text that the stream can encode: on an
        // ASCII stream "é" becomes "\xe9".
        const nb::object escaped = text.attr("encode")(encoding, "backslashreplace");
        stream.attr("write")(escaped.attr("decode")(encoding));
    }
    stream.attr("flush")();
}

}  // namespace

void prepare_module(nb::module_& module, const char* docstring) {
    module.doc() = docstring;
    // The application reads standard error; objects still alive at exit are no news for it.
    nb::set_leak_warnings(false);
    // `kind()` must name a built-in exception class, because it is looked up in `builtins`.
    // Exceptions of other types leave the lambda again, which lets nanobind try its next
    // translator.
    nb::register_exception_translator([](const std::exception_ptr& thrown, void*) {
        try {
            std::rethrow_exception(thrown);
        } catch (const Error& error) {
            PyErr_SetObject(builtin(error.kind()).ptr(), to_str(error.message()).ptr());
        }
    });
}

nb::object import_module(const char* name) {
    return checked(PyImport_ImportModule(name));
}

nb::object import_from(const char* module, const char* name) {
    const nb::object imported = import_module(module);
    try {
        return nb::getattr(imported, name);
    } catch (const nb::python_error& error) {
        // Only a missing name becomes an ImportError; other errors from the lookup pass through
        // unchanged.
        if (!error.matches(PyExc_AttributeError)) throw;
    }
    raise(PyExc_ImportError,
          std::string("cannot import name '") + name + "' from '" + module + "'");
}

nb::object builtin(const char* name) {
    return import_module("builtins").attr(name);
}

Platform platform() {
    const std::string name = text_of(import_module("sys").attr("platform"));
    if (name == "win32") return Platform::windows;
    return name == "darwin" ? Platform::macos : Platform::other;
}

void raise(nb::handle type, std::string_view message) {
    // The error must be pending before the throw, since `nb::python_error` picks it up from the
    // interpreter.
    PyErr_SetObject(type.ptr(), to_str(message).ptr());
    throw nb::python_error();
}

nb::object checked(PyObject* result) {
    if (result == nullptr) throw nb::python_error();
    return nb::steal(result);
}

std::string error_text(const nb::python_error& error) {
    return text_of(error.value());
}

std::string error_class(const nb::python_error& error) {
    return text_of(error.type().attr("__name__"));
}

void check_interrupt() {
    // Python runs signal handlers between its own instructions, so a long C++ loop has to call
    // this for Ctrl-C to take effect.
    checked_truth(PyErr_CheckSignals());
}

std::string to_text(nb::handle text) {
    if (!PyUnicode_Check(text.ptr())) {
        throw TypeError("expected str, not " + text_of(text.type().attr("__name__")));
    }
    // Strict UTF-8 would refuse a lone surrogate; "surrogatepass" writes U+D800 as the bytes ED A0
    // 80. Returning the size as well keeps embedded null characters.
    const auto bytes = nb::borrow<nb::bytes>(
        checked(PyUnicode_AsEncodedString(text.ptr(), "utf-8", "surrogatepass")));
    return {bytes.c_str(), bytes.size()};
}

std::string text_of(nb::handle object) {
    return to_text(checked(PyObject_Str(object.ptr())));
}

nb::str to_str(std::string_view text) {
    return nb::borrow<nb::str>(
        checked(PyUnicode_DecodeUTF8(text.data(), std::ssize(text), "surrogatepass")));
}

double to_float(nb::handle object) {
    // The inner call has already produced a float or thrown, so the conversion needs no error
    // check.
    return PyFloat_AsDouble(checked(PyNumber_Float(object.ptr())).ptr());
}

std::int64_t to_int(nb::handle object) {
    // Gives 2 for 2.7 and 12 for "12", where `to_index` raises a TypeError for both.
    return narrowed(checked(PyNumber_Long(object.ptr())));
}

std::int64_t to_index(nb::handle object) {
    return narrowed(checked(PyNumber_Index(object.ptr())));
}

bool truthy(nb::handle object) {
    return checked_truth(PyObject_IsTrue(object.ptr()));
}

bool contains(nb::handle container, nb::handle item) {
    return checked_truth(PySequence_Contains(container.ptr(), item.ptr()));
}

bool contains(nb::handle container, const char* key) {
    return contains(container, to_str(key));
}

bool is_instance(nb::handle object, nb::handle type) {
    return checked_truth(PyObject_IsInstance(object.ptr(), type.ptr()));
}

void print_line(std::string_view line) {
    write_line("stdout", line);
}

void print_diagnostic(std::string_view line) {
    write_line("stderr", line);
}

nb::object environment() {
    return import_module("os").attr("environ");
}

void prepend_search_path(nb::handle folder) {
    import_module("sys").attr("path").attr("insert")(0, nb::str(folder));
}

ScopeGuard::~ScopeGuard() {
    // An exception that left a destructor would end the process, so failures are reported here.
    // The Python error is caught first because it is a `std::exception` too.
    try {
        undo_();
    } catch (nb::python_error& error) {
        error.discard_as_unraisable("cleaning up");
    } catch (const std::exception& error) {
        PyErr_SetString(PyExc_RuntimeError, error.what());
        PyErr_WriteUnraisable(nullptr);
    }
}

void with_context(nb::handle manager, const std::function<void(nb::handle)>& body) {
    const auto leave = [&] { manager.attr("__exit__")(nb::none(), nb::none(), nb::none()); };
    // If `__enter__` throws, `__exit__` is not called, as in Python.
    const nb::object entered = manager.attr("__enter__")();
    try {
        body(entered);
    } catch (...) {
        // The guard calls `__exit__` while the rethrown exception unwinds, so a second failure is
        // reported and the first still reaches the caller. The manager is told of no exception,
        // even here.
        const ScopeGuard leaving(leave);
        throw;
    }
    leave();  // outside a guard: a file that cannot be closed was not written
}

}  // namespace vorlane::python
