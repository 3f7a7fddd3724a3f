#include "battle/core/DeathNoteComponents.h"

#include <gtest/gtest.h>

namespace Project::BattleModule {
namespace {

TEST(DeathNote, ResetGivesContainersBackAndClearsCellAndStatisticsIdOnly) {
    ResetAllContainerPoolsForTests();
    DeathNote note;
    note.id = "100101";
    note.level = 9;
    note.cell = 17;
    note.statisticsId = "player";
    note.additionResistance = IntFloatDictionaryPool::Allocate();
    note.additionResistance->set(8, 0.25f);
    note.propAdd_buffs = StringListPool::Allocate();
    note.propAdd_buffs->push_back("outer");

    DeathNote::AutoReset(note);
    EXPECT_EQ(note.additionResistance, nullptr);
    EXPECT_EQ(note.propAdd_buffs, nullptr);
    EXPECT_EQ(IntFloatDictionaryPool::PooledCount(), 1u);
    EXPECT_EQ(StringListPool::PooledCount(), 1u);
    EXPECT_EQ(note.cell, -1);
    EXPECT_EQ(note.statisticsId, "");
    EXPECT_EQ(note.id, "100101");
    EXPECT_EQ(note.level, 9);
    ResetAllContainerPoolsForTests();
}

}  // namespace
}  // namespace Project::BattleModule
