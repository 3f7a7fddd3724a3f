#pragma once

#include "battle/core/SharedDataFixture.h"
#include "battle/systems/BattleHelper.h"

namespace battletest {

// Leaves the move-speed bounds unread when made and when gone, so a test that reads or sets
// them passes nothing on to the next.
class UnreadMoveSpeedBounds {
public:
    UnreadMoveSpeedBounds() { Reset(); }
    ~UnreadMoveSpeedBounds() { Reset(); }
    UnreadMoveSpeedBounds(const UnreadMoveSpeedBounds&) = delete;
    UnreadMoveSpeedBounds& operator=(const UnreadMoveSpeedBounds&) = delete;

private:
    static void Reset() {
        BattleHelper::moveSpeedMin = -1.0f;
        BattleHelper::moveSpeedMax = -1.0f;
    }
};

// A battle world with the context's pools filled; the move-speed bounds are unread.
class BattleContextTest : public SharedContextTest {
private:
    UnreadMoveSpeedBounds moveSpeedBounds_;
};

}  // namespace battletest
