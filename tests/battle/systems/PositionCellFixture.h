#pragma once

#include "BattleContextFixture.h"
#include "battle/core/CellGridFixture.h"
#include "battle/systems/BattleHelper.h"

namespace battletest {

// The grid of cells with BattleHelper keeping the cell tags: a fighter's cell follows from where it
// stands, the search cache is empty around each test and the move-speed bounds are unread.
class PositionCellTest : public CellGridTest {
protected:
    void SetUp() override {
        CellGridTest::SetUp();
        BattleHelper::ClearPositionCellCache();
    }
    void TearDown() override {
        BattleHelper::ClearPositionCellCache();
        CellGridTest::TearDown();
    }

    // A fighter of the kind at (x, 0, z), its cell tag set from its position.
    int Place(float x, float z, Kind kind = {}) {
        const int e = Stand(x, z, kind);
        BattleHelper::CheckPositionCell(shared, e);
        return e;
    }
    void EnterCell(int e, int) override { BattleHelper::CheckPositionCell(shared, e); }

private:
    UnreadMoveSpeedBounds moveSpeedBounds_;
};

}  // namespace battletest
