#pragma once

#include <array>
#include <string>

namespace AStar {

// A grid position: X across the map, Y along it.
struct Vector2Int {
    int X = 0;
    int Y = 0;

    friend bool operator==(const Vector2Int&, const Vector2Int&) = default;
    // "[X,Y]".
    [[nodiscard]] std::string ToString() const { return "[" + std::to_string(X) + "," + std::to_string(Y) + "]"; }
};

struct StepDirection {
    int X = 0;
    int Y = 0;
};

struct PathingConstants {
    // The four straight steps first, then the four diagonals; the search depends on this order.
    static constexpr std::array<StepDirection, 8> Directions{{
        {-1, 0}, {1, 0}, {0, 1}, {0, -1}, {-1, -1}, {-1, 1}, {1, -1}, {1, 1},
    }};
    static constexpr int StraightCount = 4;
};

}  // namespace AStar
