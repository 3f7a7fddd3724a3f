#pragma once

#include <stdexcept>

namespace Morvant::Utility {

// An object that cannot be written or a value tree that cannot be read back into objects:
// a value of the wrong kind for its field, a type tag that is not a string, a member written
// twice, a type that cannot be created without arguments. The call returns nothing.
class SerializeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace Morvant::Utility
