#pragma once

#include <exception>
#include <stdexcept>
#include <string>

namespace assets {

// The error of a failed asset-system operation.
class OperationException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// No location of the asked type answers the key.
class InvalidKeyException : public OperationException {
public:
    using OperationException::OperationException;
};

// A content catalog that cannot be used (bad JSON, a missing field, an unsafe path).
class CatalogFormatException : public OperationException {
public:
    using OperationException::OperationException;
};

}  // namespace assets
