#pragma once

#include "battle/core/terrain/AStarTypes.h"

namespace AStar {

class Cell;

// The grid a search runs over.
class IGridProvider {
public:
    virtual ~IGridProvider() = default;

    // X = width, Y = height.
    [[nodiscard]] virtual Vector2Int Size() const = 0;
    // The cell at a position inside the grid.
    virtual Cell& operator[](Vector2Int position) = 0;
    // Clears every cell's search state; Blocked stays.
    virtual void Reset() = 0;
};

}  // namespace AStar
