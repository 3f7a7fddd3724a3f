#pragma once

#include <stdexcept>

namespace Morvant::Utility {

// A text that does not have the expected form: a composite format that does not match its
// arguments, an unknown format specifier, or a malformed date or number text.
class FormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace Morvant::Utility
