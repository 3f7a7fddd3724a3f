/*
 * Checks how an int of mark bits is sorted into buff, debuff or neither, when a fighter counts as
 * carrying one of the asked bits, and how a sheet skill key is joined. The cases are tables of a
 * value and the answer due. Only the mark search needs a World, holding one fighter and one entity
 * that is not a fighter.
 */
#include <gtest/gtest.h>

#include "battle/core/FighterComponents.h"
#include "battle/core/SheetSkillKey.h"
#include "battle/core/SpecialBuffComponents.h"
#include "battle/systems/BattleHelper.h"
#include "platform/ecs/World.h"

namespace Project::BattleModule {
namespace {

TEST(BattleHelperMarksTest, EffectOfMarkBits) {
    struct Case {
        int value;
        BuffEffectType effect;
    };
    // Bit 2 wins over bit 1, so 1 | 2 is a debuff. 2297 contains bit 1 and 4358 contains bit 2;
    // the sign bit alone gives None.
    const Case cases[] = {{0, BuffEffectType::None},           {1, BuffEffectType::Buff},
                          {2, BuffEffectType::Debuff},         {1 | 2, BuffEffectType::Debuff},
                          {512 | 1024 | 8192, BuffEffectType::None}, {2297, BuffEffectType::Buff},
                          {4358, BuffEffectType::Debuff},      {static_cast<int>(0x80000000u), BuffEffectType::None}};
    for (const Case& c : cases) EXPECT_EQ(BattleHelper::GetBuffMarkEffectType(c.value), c.effect) << c.value;
}

TEST(BattleHelperMarksTest, MarkTestNeedsALiveFighterWithMarks) {
    ecs::World world;
    auto& marks = world.GetPool<BuffMark>();
    const int fighter = world.NewEntity();
    world.GetPool<FighterTransform>().Add(fighter);
    EXPECT_FALSE(BattleHelper::HasAnyBuffMark(world, &marks, fighter, -1));  // no marks yet
    marks.Add(fighter).markMask = 8 | 8192;
    struct Case {
        int markValue;
        bool expected;
    };
    // The fighter holds 8 and 8192. 2297 is 2048 + 128 + 64 + 32 + 16 + 8 + 1 and shares the 8;
    // 4358 is 4096 + 256 + 4 + 2 and shares neither.
    const Case cases[] = {{8, true}, {8192, true}, {2297, true}, {4358, false}, {0, false}};
    for (const Case& c : cases) EXPECT_EQ(BattleHelper::HasAnyBuffMark(world, &marks, fighter, c.markValue), c.expected);
    EXPECT_FALSE(BattleHelper::HasAnyBuffMark(world, nullptr, fighter, 8));

    // Marks on an entity without FighterTransform do not count; a removed entity never does.
    const int plain = world.NewEntity();
    marks.Add(plain).markMask = 8;
    EXPECT_FALSE(BattleHelper::HasAnyBuffMark(world, &marks, plain, 8));
    world.DelEntity(fighter);
    EXPECT_FALSE(BattleHelper::HasAnyBuffMark(world, &marks, fighter, 8));
    EXPECT_FALSE(BattleHelper::HasAnyBuffMark(world, &marks, -1, 8));
    world.DelAllEntities();
}

TEST(BattleHelperMarksTest, SheetSkillKeyJoinsTheRowNameAndTheColumn) {
    EXPECT_EQ(SheetSkillKey::Of(SkillOption::Skill01, "cooldown"), "Skill01_cooldown");
    EXPECT_EQ(SheetSkillKey::Of(SkillOption::Skill04, ""), "Skill04_");
    EXPECT_EQ(SheetSkillKey::Of(static_cast<SkillOption>(-3), "r"), "-3_r");
}

}  // namespace
}  // namespace Project::BattleModule
