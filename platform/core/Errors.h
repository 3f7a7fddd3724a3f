#pragma once

#include <exception>
#include <stdexcept>
#include <string>

namespace engine {

// A document (template, scene, asset text) that does not have the expected shape.
class FormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A value of the wrong kind for the field or argument it was given to.
class TypeMismatchError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Access through a reference whose engine object was destroyed (or never set).
class MissingReferenceError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The message of a caught exception: what() of a standard exception, "unknown exception" for
// anything else, "" for none.
[[nodiscard]] std::string ExceptionMessage(const std::exception_ptr& error);

}  // namespace engine
