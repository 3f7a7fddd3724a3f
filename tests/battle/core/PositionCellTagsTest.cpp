#include "battle/core/PositionCellTags.h"

#include <gtest/gtest.h>

#include <type_traits>

namespace Project::BattleModule {
namespace {

static_assert(PositionCell_0::index == 0 && PositionCell_9::index == 9);
static_assert(PositionCell_10::index == 10 && PositionCell_39::index == 39);
static_assert(!std::is_same_v<PositionCell_1, PositionCell_10>);
static_assert(std::is_empty_v<PositionCell_23>);

TEST(PositionCellTags, VisitFindsTheTagOfEveryCellIndex) {
    for (int index = 0; index < kPositionCellCount; ++index) {
        int visited = -1;
        int calls = 0;
        EXPECT_TRUE(VisitPositionCell(index, [&]<class Cell>() {
            visited = Cell::index;
            ++calls;
        }));
        EXPECT_EQ(visited, index);
        EXPECT_EQ(calls, 1);
    }
}

TEST(PositionCellTags, VisitOutsideTheGridCallsNothing) {
    for (int index : {-1, kPositionCellCount, 1000}) {
        bool called = false;
        EXPECT_FALSE(VisitPositionCell(index, [&]<class Cell>() { called = true; })) << index;
        EXPECT_FALSE(called);
    }
}

}  // namespace
}  // namespace Project::BattleModule
