#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace typedjson {

// A decimal number that keeps its scale: unscaled x 10^-scale ("1.50" is 150 with scale 2).
// Up to 18 significant digits and a scale of 0 to 28.
struct Decimal {
    std::int64_t unscaled = 0;
    int scale = 0;

    // Plain or exponent notation ("-1.50", "2.5e3", "1E-2"); throws JsonException for other
    // text or a value beyond 18 digits.
    [[nodiscard]] static Decimal Parse(std::string_view text);
    // Invariant text with every digit of the scale kept: 150 with scale 2 is "1.50".
    [[nodiscard]] std::string ToString() const;
    [[nodiscard]] double ToDouble() const;

    // Equal values compare equal whatever their scales (1.5 == 1.50).
    bool operator==(const Decimal& other) const;
};

}  // namespace typedjson
