#include "battle/core/terrain/AStarSearch.h"

#include <algorithm>
#include <cstdlib>

#include "battle/core/terrain/Cell.h"
#include "battle/core/terrain/IGridProvider.h"

namespace AStar {

AStarSearch::OpenList::OpenList(int capacity) : slots_(static_cast<std::size_t>(std::max(capacity, 0)) + 1, nullptr) {}

bool AStarSearch::OpenList::Contains(const Cell& cell) const noexcept {
    return cell.QueueIndex >= 1 && cell.QueueIndex <= count_ && slots_[static_cast<std::size_t>(cell.QueueIndex)] == &cell;
}

void AStarSearch::OpenList::Place(int slot, Cell& cell) noexcept {
    slots_[static_cast<std::size_t>(slot)] = &cell;
    cell.QueueIndex = slot;
}

void AStarSearch::OpenList::Push(Cell& cell) {
    // Every cell enters at most once per search, so the capacity of all cells is enough.
    int slot = ++count_;
    if (static_cast<std::size_t>(slot) >= slots_.size()) slots_.resize(static_cast<std::size_t>(slot) + 1, nullptr);
    // Up while the parent's F is greater; a parent with an equal F stays above.
    while (slot > 1) {
        Cell& parent = *slots_[static_cast<std::size_t>(slot / 2)];
        if (!(parent.F > cell.F)) break;
        Place(slot, parent);
        slot /= 2;
    }
    Place(slot, cell);
}

Cell& AStarSearch::OpenList::Pop() {
    Cell& top = *slots_[1];
    Cell& last = *slots_[static_cast<std::size_t>(count_)];
    slots_[static_cast<std::size_t>(count_)] = nullptr;
    --count_;
    if (count_ > 0) {
        int slot = 1;
        // Down toward the smaller child (the right one on a tie) while it is smaller.
        for (;;) {
            const int left = slot * 2;
            if (left > count_) break;
            int child = left;
            if (left + 1 <= count_ &&
                !(slots_[static_cast<std::size_t>(left)]->F < slots_[static_cast<std::size_t>(left + 1)]->F))
                child = left + 1;
            Cell& smaller = *slots_[static_cast<std::size_t>(child)];
            if (!(smaller.F < last.F)) break;
            Place(slot, smaller);
            slot = child;
        }
        Place(slot, last);
    }
    return top;
}

AStarSearch::AStarSearch(IGridProvider& grid) : _grid(&grid), _open(grid.Size().X * grid.Size().Y) {}

double AStarSearch::Heuristic(const Cell& cell, const Cell& goal) {
    const int dx = std::abs(cell.Location.X - goal.Location.X);
    const int dy = std::abs(cell.Location.Y - goal.Location.Y);
    return static_cast<double>(dx + dy) + static_cast<double>(std::min(dx, dy)) * -0.5857864376269049;
}

void AStarSearch::Reset() {
    _grid->Reset();
    _open.Clear();
    touched_.clear();
    gridClean_ = true;
}

void AStarSearch::ClearLastSearch() {
    if (!gridClean_) {
        Reset();
        return;
    }
    for (Cell* cell : touched_) {
        cell->Parent = nullptr;
        cell->Closed = false;
        cell->G = 0.0;
        cell->H = 0.0;
        cell->F = 0.0;
    }
    touched_.clear();
    _open.Clear();
}

void AStarSearch::Touch(Cell& cell) {
    touched_.push_back(&cell);
}

void AStarSearch::Find(Vector2Int start, Vector2Int goal, std::vector<Cell*>& results) {
    ClearLastSearch();
    const Vector2Int size = _grid->Size();
    Cell& startCell = (*_grid)[start];
    Cell& goalCell = (*_grid)[goal];
    Touch(startCell);
    startCell.F = 0.0;
    _open.Push(startCell);

    Cell* last = nullptr;
    while (!_open.Empty()) {
        Cell& current = _open.Pop();
        current.Closed = true;
        last = &current;
        if (current.Location == goalCell.Location) break;

        bool straightBlocked = false;
        for (int i = 0; i < static_cast<int>(PathingConstants::Directions.size()); ++i) {
            const StepDirection step = PathingConstants::Directions[static_cast<std::size_t>(i)];
            const Vector2Int at{current.Location.X + step.X, current.Location.Y + step.Y};
            if (at.X < 0 || at.X >= size.X || at.Y < 0 || at.Y >= size.Y) continue;
            Cell& next = (*_grid)[at];
            const bool diagonal = i >= PathingConstants::StraightCount;
            if (next.Blocked) {
                if (!diagonal) straightBlocked = true;
                continue;
            }
            if (diagonal && straightBlocked) continue;
            if (next.Closed) continue;
            const double g = current.G + 1.0;
            if (_open.Contains(next)) {
                if (g + next.H < next.F) {
                    next.Parent = &current;
                    next.F = g + next.H;
                    next.G = g;
                }
            } else {
                Touch(next);
                next.G = g;
                next.H = Heuristic(next, goalCell);
                next.Parent = &current;
                next.F = next.H + next.G;
                _open.Push(next);
            }
        }
    }

    reversed_.clear();
    for (Cell* cell = last; cell != nullptr; cell = cell->Parent) reversed_.push_back(cell);
    results.insert(results.end(), reversed_.rbegin(), reversed_.rend());
}

}  // namespace AStar
