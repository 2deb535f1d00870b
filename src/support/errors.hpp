// Failures of plain C++. Each reaches Python as the built-in exception of the same name.
#pragma once

#include <stdexcept>
#include <string>

namespace vorlane {

class Error : public std::runtime_error {
public:
    Error(const char* kind, const std::string& message)
        : std::runtime_error(message), kind_(kind), message_(message) {}

    /// The name of the Python exception class.
    const char* kind() const { return kind_; }
    /// The whole text; `what()` stops at a null character.
    const std::string& message() const { return message_; }

private:
    const char* kind_;
    std::string message_;
};

struct AssertionError : Error {
    explicit AssertionError(const std::string& message) : Error("AssertionError", message) {}
};

struct IndexError : Error {
    explicit IndexError(const std::string& message) : Error("IndexError", message) {}
};

struct KeyError : Error {
    explicit KeyError(const std::string& message) : Error("KeyError", message) {}
};

struct OverflowError : Error {
    explicit OverflowError(const std::string& message) : Error("OverflowError", message) {}
};

struct RuntimeError : Error {
    explicit RuntimeError(const std::string& message) : Error("RuntimeError", message) {}
};

struct TypeError : Error {
    explicit TypeError(const std::string& message) : Error("TypeError", message) {}
};

struct ValueError : Error {
    explicit ValueError(const std::string& message) : Error("ValueError", message) {}
};

struct ZeroDivisionError : Error {
    explicit ZeroDivisionError(const std::string& message) : Error("ZeroDivisionError", message) {}
};

}  // namespace vorlane
