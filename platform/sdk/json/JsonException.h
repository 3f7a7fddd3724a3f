#pragma once

#include <stdexcept>

namespace typedjson {

// Text that is not the JSON expected, a token text the target type cannot hold, or a value
// that has no JSON form.
class JsonException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace typedjson
