#pragma once

#include <vector>

#include "battle/core/terrain/AStarTypes.h"

namespace AStar {

class Cell;
class IGridProvider;

// Grid A* over eight neighbours. Every step costs 1; a cell with a blocked straight neighbour
// has no diagonal moves; an open cell's heap slot is not re-sifted when its cost drops. These
// rules, and the heap's tie-breaking, decide which of several equal paths is found.
class AStarSearch {
public:
    // The grid must outlive the search; its size is read once.
    explicit AStarSearch(IGridProvider& grid);

    // Appends the path from start to goal (start first) to results, which is not emptied. When
    // the goal cannot be reached the path leads to the last cell expanded. Both positions must
    // lie inside the grid.
    void Find(Vector2Int start, Vector2Int goal, std::vector<Cell*>& results);
    // dx + dy - (2 - sqrt 2) * min(dx, dy).
    [[nodiscard]] static double Heuristic(const Cell& cell, const Cell& goal);
    // Resets the grid and empties the open list.
    void Reset();

private:
    // A binary min-heap on F over slots 1..count; each cell knows its slot.
    class OpenList {
    public:
        explicit OpenList(int capacity);
        void Clear() noexcept { count_ = 0; }
        [[nodiscard]] bool Empty() const noexcept { return count_ == 0; }
        [[nodiscard]] bool Contains(const Cell& cell) const noexcept;
        void Push(Cell& cell);
        Cell& Pop();

    private:
        void Place(int slot, Cell& cell) noexcept;
        std::vector<Cell*> slots_;
        int count_ = 0;
    };

    // Clears the search state of the cells the last search wrote (the whole grid before the
    // first search), which leaves the grid as Reset would.
    void ClearLastSearch();
    // Gives a cell its first state of this search and remembers it for the next clearing.
    void Touch(Cell& cell);

    IGridProvider* _grid;
    OpenList _open;
    std::vector<Cell*> reversed_;
    std::vector<Cell*> touched_;
    bool gridClean_ = false;
};

}  // namespace AStar
