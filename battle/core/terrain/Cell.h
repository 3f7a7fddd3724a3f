#pragma once

#include <string>

#include "battle/core/terrain/AStarTypes.h"

namespace AStar {

// One grid cell with the search's bookkeeping; the search links cells through Parent.
class Cell {
public:
    explicit Cell(Vector2Int location) : Location(location) {}

    bool Blocked = false;
    // Expanded by the current search.
    bool Closed = false;
    double F = 0.0;
    double G = 0.0;
    double H = 0.0;
    Vector2Int Location;
    Cell* Parent = nullptr;
    // Slot in the open list's heap; meaningful only while the heap holds the cell there.
    int QueueIndex = 0;

    [[nodiscard]] std::string ToString() const { return Location.ToString(); }
};

}  // namespace AStar
