#pragma once

#include <cstddef>
#include <span>
#include <string>

namespace engine {

// Random identifiers and bytes from the operating system's cryptographic generator.
class Guid {
public:
    // A new random (version 4) GUID in its 36-character text form, lower-case hexadecimal
    // digits in groups of 8, 4, 4, 4 and 12 joined by hyphens.
    [[nodiscard]] static std::string NewGuid();
    // Fills `out` with random bytes; throws std::runtime_error when the generator fails.
    static void RandomBytes(std::span<std::byte> out);
};

}  // namespace engine
