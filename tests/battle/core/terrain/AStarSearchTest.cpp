#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "battle/core/terrain/AStarSearch.h"
#include "battle/core/terrain/Cell.h"
#include "battle/core/terrain/TerrainMap.h"

namespace {

using AStar::AStarSearch;
using AStar::Cell;
using AStar::Vector2Int;
using Grid = Project::BattleModule::TerrainMap::AStarGrid;

std::vector<Vector2Int> Path(Grid& grid, Vector2Int from, Vector2Int to) {
    AStarSearch search(grid);
    std::vector<Cell*> cells;
    search.Find(from, to, cells);
    std::vector<Vector2Int> out;
    for (const Cell* c : cells) out.push_back(c->Location);
    return out;
}

// Each step moves to one of the eight neighbours, never onto a block, and never diagonally
// out of a cell that has a blocked straight neighbour.
void ExpectLegalPath(Grid& grid, const std::vector<Vector2Int>& path) {
    for (std::size_t i = 1; i < path.size(); ++i) {
        const Vector2Int a = path[i - 1];
        const Vector2Int b = path[i];
        const int dx = std::abs(a.X - b.X);
        const int dy = std::abs(a.Y - b.Y);
        ASSERT_LE(std::max(dx, dy), 1) << a.ToString() << " -> " << b.ToString();
        ASSERT_FALSE(grid[b].Blocked) << b.ToString();
        if (dx == 1 && dy == 1) {
            for (auto [sx, sy] : {std::pair{-1, 0}, {1, 0}, {0, 1}, {0, -1}}) {
                const Vector2Int n{a.X + sx, a.Y + sy};
                if (n.X < 0 || n.Y < 0 || n.X >= grid.Width() || n.Y >= grid.Height()) continue;
                EXPECT_FALSE(grid[n].Blocked) << "diagonal out of " << a.ToString();
            }
        }
    }
}

TEST(AStarSearchTest, HeuristicIsOctileWithUnitStraights) {
    Grid grid(10, 10);
    EXPECT_DOUBLE_EQ(AStarSearch::Heuristic(grid[{0, 0}], grid[{3, 0}]), 3.0);
    EXPECT_DOUBLE_EQ(AStarSearch::Heuristic(grid[{0, 0}], grid[{2, 5}]), 7.0 - 2 * 0.5857864376269049);
    EXPECT_DOUBLE_EQ(AStarSearch::Heuristic(grid[{4, 4}], grid[{4, 4}]), 0.0);
}

TEST(AStarSearchTest, StraightAndDiagonalPathsOnAnOpenGrid) {
    Grid grid(6, 6);
    EXPECT_EQ(Path(grid, {0, 0}, {3, 0}), (std::vector<Vector2Int>{{0, 0}, {1, 0}, {2, 0}, {3, 0}}));
    EXPECT_EQ(Path(grid, {0, 0}, {2, 2}), (std::vector<Vector2Int>{{0, 0}, {1, 1}, {2, 2}}));
    EXPECT_EQ(Path(grid, {4, 4}, {4, 4}), (std::vector<Vector2Int>{{4, 4}}));
}

TEST(AStarSearchTest, BlockedStraightNeighbourForbidsEveryDiagonal) {
    Grid grid(3, 3);
    grid[{0, 1}].Blocked = true;  // left of the centre
    const auto path = Path(grid, {1, 1}, {2, 2});
    ASSERT_EQ(path.size(), 3u);
    ExpectLegalPath(grid, path);
}

TEST(AStarSearchTest, BlockedDiagonalAloneKeepsTheOtherDiagonals) {
    Grid grid(3, 3);
    grid[{0, 0}].Blocked = true;
    EXPECT_EQ(Path(grid, {1, 1}, {2, 2}), (std::vector<Vector2Int>{{1, 1}, {2, 2}}));
}

TEST(AStarSearchTest, WalksAroundAWall) {
    Grid grid(10, 10);
    for (int y = 0; y < 8; ++y) grid[{5, y}].Blocked = true;
    const auto path = Path(grid, {1, 1}, {8, 1});
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(path.front(), (Vector2Int{1, 1}));
    EXPECT_EQ(path.back(), (Vector2Int{8, 1}));
    ExpectLegalPath(grid, path);
}

TEST(AStarSearchTest, EnclosedGoalLeadsToTheLastExpandedCellAfterExpandingAllReachable) {
    Grid grid(5, 5);
    for (Vector2Int b : {Vector2Int{3, 2}, {4, 2}, {3, 3}, {3, 4}}) grid[b].Blocked = true;
    AStarSearch search(grid);
    std::vector<Cell*> cells;
    search.Find({0, 0}, {4, 4}, cells);
    int closed = 0;
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 5; ++x) closed += grid[{x, y}].Closed ? 1 : 0;
    EXPECT_EQ(closed, 25 - 4 - 2);  // all but the blocks and the two enclosed cells
    ASSERT_FALSE(cells.empty());
    EXPECT_EQ(cells.front()->Location, (Vector2Int{0, 0}));
    EXPECT_NE(cells.back()->Location, (Vector2Int{4, 4}));
    EXPECT_TRUE(cells.back()->Closed);
}

TEST(AStarSearchTest, SearchesDoNotInfluenceEachOtherAndResultsAreAppended) {
    Grid grid(8, 8);
    grid[{3, 3}].Blocked = true;
    AStarSearch search(grid);
    std::vector<Cell*> first;
    search.Find({0, 0}, {7, 7}, first);
    std::vector<Cell*> both = first;
    search.Find({0, 0}, {7, 7}, both);
    ASSERT_EQ(both.size(), first.size() * 2);
    for (std::size_t i = 0; i < first.size(); ++i) EXPECT_EQ(both[first.size() + i]->Location, first[i]->Location);
    const Vector2Int wall{3, 3};
    EXPECT_TRUE(grid[wall].Blocked);
}

// A search leaves behind the state of the cells it reached; the next one, elsewhere, must see
// the grid as a fresh one (same path, same cells expanded).
TEST(AStarSearchTest, ALaterSearchElsewhereMatchesOneOnAFreshGrid) {
    const auto block = [](Grid& grid) {
        for (int y = 1; y < 7; ++y) grid[{4, y}].Blocked = true;
    };
    const auto closedCount = [](Grid& grid) {
        int closed = 0;
        for (int y = 0; y < grid.Height(); ++y)
            for (int x = 0; x < grid.Width(); ++x) closed += grid[{x, y}].Closed ? 1 : 0;
        return closed;
    };
    Grid fresh(9, 8);
    block(fresh);
    const std::vector<Vector2Int> expected = Path(fresh, {8, 0}, {0, 7});
    const int expectedClosed = closedCount(fresh);

    Grid reused(9, 8);
    block(reused);
    AStarSearch search(reused);
    std::vector<Cell*> first;
    search.Find({0, 0}, {8, 7}, first);
    std::vector<Cell*> second;
    search.Find({8, 0}, {0, 7}, second);
    std::vector<Vector2Int> got;
    for (const Cell* c : second) got.push_back(c->Location);
    EXPECT_EQ(got, expected);
    EXPECT_EQ(closedCount(reused), expectedClosed);
    search.Reset();
    EXPECT_EQ(closedCount(reused), 0);
}

}  // namespace
