/*
 * Drives BattleWorld through its operations for creating, querying, summoning and clearing
 * fighters, and checks what they leave in the shared component pools, the view pool and the update
 * groups. The fixture supplies the world, its pools and default descriptors; CreateHero and
 * Grouped wrap the creation and counting that several tests repeat. Where a result depends on
 * battle time, a test calls StartBattle and then UpdateOnce: the first step is the preparation,
 * and the later ones move through ticks of three steps.
 */
#include <gtest/gtest.h>

#include "FighterFactoryFixture.h"
#include "battle/systems/BattleHelper.h"
#include "platform/core/Transform.h"

namespace Project::BattleModule {
namespace {

using worldtest::FighterFactoryTest;
using State = BattleWorld::State;

class OperationsTest : public FighterFactoryTest {
protected:
    // Returns the entity and checks on the way that the view handed back is the one stored in the
    // fighter's transform component. A failed check is reported but does not stop the test, since
    // a helper that returns a value cannot use ASSERT.
    int CreateHero(const std::string& id = "1001", Party party = Party::Player, bool phantom = false, bool ticket = false) {
        int e = -1;
        FighterView* view = nullptr;
        world->CreateCharacterFighter(Hero(id, party), phantom, ticket, e, view);
        EXPECT_EQ(view, shared->FighterTransformPool->Get(e).view.get());
        return e;
    }
    // Sums over the groups, so the figure does not depend on how many groups the fighters are
    // split into.
    std::size_t Grouped() const {
        std::size_t n = 0;
        for (const auto& group : world->GetUpdateGroups()) n += group.size();
        return n;
    }
};

TEST_F(OperationsTest, CharacterCreationAddsTagsListenerAndJoinsAGroupOnlyInBattle) {
    const int plain = CreateHero();
    EXPECT_FALSE(shared->TagPhantomPool->Has(plain));
    EXPECT_FALSE(shared->TicketKillCountPool->Has(plain));
    EXPECT_TRUE(static_cast<bool>(world->GetFighterView(plain)->characterMotionEventListener));
    EXPECT_EQ(Grouped(), 0u);

    // The hero made before the battle is picked up by the start and the preparation step. The
    // phantom created below is grouped at once, without a further step, and recycling its view
    // takes it out again.
    world->StartBattle();
    world->UpdateOnce();
    EXPECT_EQ(Grouped(), 1u);
    const int phantom = CreateHero("2001", Party::Enemy, true, true);
    EXPECT_TRUE(shared->TagPhantomPool->Has(phantom));
    EXPECT_TRUE(shared->TicketKillCountPool->Has(phantom));
    EXPECT_EQ(Grouped(), 2u);
    world->RecycleFighterView(phantom);
    EXPECT_EQ(Grouped(), 1u);
    EXPECT_TRUE(pool->UsingFighters().size() == 1u);
}

// A level of -1 is looked up on the summoner: level 7 and skill-3 level 4 come from the descriptor
// above. Skill 2 gives its own 3 and keeps it, so each level is decided separately.
TEST_F(OperationsTest, MinionLevelsOfMinusOneTakeTheSummoners) {
    auto d = Hero();
    d.level = 7;
    d.skill3Level = 4;
    int summoner = -1;
    FighterView* summonerView = nullptr;
    world->CreateCharacterFighter(d, false, false, summoner, summonerView);
    FighterDescriptor::MinionDescription m;
    m.minionTemplate = engine::Ref<engine::ObjectTemplate>(treeTemplate.get());
    m.summoner = summoner;
    m.characterId = "2001";
    m.level = -1;
    m.skill1Level = -1;
    m.skill2Level = 3;
    m.skill3Level = -1;
    int minion = -1;
    FighterView* view = nullptr;
    world->CreateMinionFighter(m, "2001", minion, view);
    ASSERT_GE(minion, 0);
    const FighterProperty& p = shared->FighterPropertyPool->Get(minion);
    EXPECT_EQ(p.level, 7);
    EXPECT_EQ(p.skill_1_Level, 1);
    EXPECT_EQ(p.skill_2_Level, 3);
    EXPECT_EQ(p.skill_3_Level, 4);
    EXPECT_TRUE(static_cast<bool>(view->characterMotionEventListener));

    // No fighter has entity 777, so there is nothing to take the levels from. The failure must
    // overwrite both out parameters, which still hold the minion created above; a caller that
    // tests them would otherwise mistake the old minion for a new one.
    m.summoner = 777;
    world->CreateMinionFighter(m, "2001", minion, view);
    EXPECT_EQ(minion, -1);
    EXPECT_EQ(view, nullptr);
}

// FromSource copies the emitter's race and Brute overrides it. The model id alone decides whether
// a motion listener is attached.
TEST_F(OperationsTest, ProjectileRaceAndModel) {
    const int emitter = CreateHero("1002");  // wing
    FighterDescriptor::ProjectileDescription p{engine::Ref<engine::ObjectTemplate>(treeTemplate.get()), emitter, nullptr};
    int e = -1;
    FighterView* view = nullptr;
    world->CreateProjectileFighter(p, "", RaceOption::FromSource, e, view);
    EXPECT_EQ(shared->FighterPropertyPool->Get(e).race, Race::wing);
    EXPECT_FALSE(static_cast<bool>(view->characterMotionEventListener)) << "no model id, no listener";
    world->CreateProjectileFighter(p, "1002", RaceOption::Brute, e, view);
    EXPECT_EQ(shared->FighterPropertyPool->Get(e).race, Race::brute);
    EXPECT_TRUE(static_cast<bool>(view->characterMotionEventListener));
    // The value 9 gives the emitter's race again, as FromSource does; the brute of the previous
    // call does not linger.
    world->CreateProjectileFighter(p, "", static_cast<RaceOption>(9), e, view);
    EXPECT_EQ(shared->FighterPropertyPool->Get(e).race, Race::wing);
}

TEST_F(OperationsTest, TroopSummonChargesAndCooldown) {
    EXPECT_EQ(world->GetTroopSummonCooldownRate(), 0.0f);
    auto troop = Hero("2001");
    // One charge and a cooldown of 0.2 s. The troop is marked as a phantom, which the tag check on
    // the summoned entity confirms.
    world->SetSummonTroopData(troop, true, 1, 0.2f);
    EXPECT_FALSE(world->TrySummonTroop({0.0f, 0.0f, 0.0f})) << "summoning is off until set-up turns it on";
    world->SetEnableTroopSummon(true);
    world->StartBattle();
    EXPECT_EQ(world->GetTroopSummonCount(), 1);
    ASSERT_TRUE(world->TrySummonTroop({0.0f, 0.0f, 0.0f}));
    EXPECT_EQ(world->GetTroopSummonCount(), 0);
    // The single charge was spent by the call before, so this one is refused and creates nothing.
    // The summoned troop is therefore the first entity of the filter read below.
    EXPECT_FALSE(world->TrySummonTroop({1.0f, 0.0f, 1.0f}));
    const int summoned = *shared->allCharactersFilter->begin();
    EXPECT_TRUE(shared->TagPhantomPool->Has(summoned));
    EXPECT_EQ(shared->FighterTransformPool->Get(summoned).cellIndex, 22);
    EXPECT_TRUE(world->GetFighterView(summoned)->behaviorEnabled);

    // One charge back per cooldown of battle time, counted in the step accounting.
    world->UpdateOnce();  // preparation
    world->UpdateOnce();  // tick 1 begins: timer 0.1
    // The rate is the timer over the cooldown: 0.1 / 0.2 = 0.5.
    EXPECT_FLOAT_EQ(world->GetTroopSummonCooldownRate(), 0.5f);
    // Two of these steps finish tick 1 and the third begins tick 2, because the timer moves at the
    // start of a tick and not on each step. Reaching 0.2 turns into a charge and puts the timer
    // back to 0.
    for (int i = 0; i < 3; ++i) world->UpdateOnce();  // tick 2 begins: timer 0.2, a charge
    EXPECT_EQ(world->GetTroopSummonCount(), 1);
    EXPECT_EQ(world->GetTroopSummonCooldownRate(), 0.0f);
    // The charge in hand survives the new data even though it passes 0 charges: 1 held plus one
    // for each of the two steps gives 3.
    world->SetSummonTroopData(troop, false, 0, 0.0f);
    world->UpdateOnce();
    world->UpdateOnce();
    EXPECT_EQ(world->GetTroopSummonCount(), 3) << "a cooldown of 0 adds a charge every counted step";
}

TEST_F(OperationsTest, QueriesOfLivingCharactersAndFighters) {
    const int hero = CreateHero();
    EXPECT_FALSE(world->IsCharacterDeath(hero));
    EXPECT_FLOAT_EQ(world->GetCharacterMaxHP(hero), BattleHelper::GetFighterMaxHP(*shared, hero, ValueCombination::All));
    EXPECT_FLOAT_EQ(world->GetCharacterCurrentHP(hero), world->GetCharacterMaxHP(hero));
    EXPECT_EQ(world->GetCharacterLevel(hero), 3);
    auto& value = shared->FighterValuePool->Get(hero);
    value.recAttackDamagedValue = 10.75;
    value.recSkillDamagedValue = 4.5;
    // The two values are added before the fraction is dropped: 10.75 + 4.5 = 15.25 gives 15, while
    // truncating each one first would give 14.
    EXPECT_EQ(world->GetCharacterDamaged(hero), 15);
    const FighterProperty copy = world->GetFighterProperty(hero);
    EXPECT_EQ(copy.characterId, "1001");
    EXPECT_EQ(copy.additionResistance, nullptr) << "the pooled containers stay with the fighter";
    EXPECT_NE(shared->FighterPropertyPool->Get(hero).additionResistance, nullptr);
    EXPECT_EQ(world->GetFighterSkill(hero).skill_1, shared->SkillPropertyPool->Get(hero).skill_1);
    // A fighter without an edit cell answers -1. Setting a cell twice must replace the first
    // value, so 13 is read back and not 12.
    EXPECT_EQ(world->GetFighterEditCell(hero), -1);
    world->SetCharacterEditCell(hero, 12);
    world->SetCharacterEditCell(hero, 13);
    EXPECT_EQ(world->GetFighterEditCell(hero), 13);

    // A character that has only a death note and a tag, with no property, value or transform
    // component. The queries must not reach into those pools for it; they answer with 0, an empty
    // property or null. The entity -1 counts as dead too, and 12345 has no transform.
    const int note = ecs->NewEntity();
    shared->DeathNotePool->Add(note);
    shared->TagCharacterPool->Add(note);
    EXPECT_TRUE(world->IsCharacterDeath(note));
    EXPECT_TRUE(world->IsCharacterDeath(-1));
    EXPECT_EQ(world->GetCharacterCurrentHP(note), 0.0f);
    EXPECT_EQ(world->GetFighterProperty(note).characterId, "");
    EXPECT_EQ(world->GetFighterView(note), nullptr);
    EXPECT_EQ(world->GetFighterTransform(12345), nullptr);

    std::vector<int> heroes;
    // The list is appended to and not cleared, so two calls give the hero twice. A caller that
    // reuses a vector has to empty it first.
    world->GetPlayerHeroCharacters(heroes);
    world->GetPlayerHeroCharacters(heroes);
    EXPECT_EQ(heroes, (std::vector<int>{hero, hero}));
}

TEST_F(OperationsTest, SkillCooldownRatio) {
    const int hero = CreateHero();  // skills 1 and 2 have sheet cooldowns 6 and 12
    auto& property = shared->FighterPropertyPool->Get(hero);
    // No tree variables in these tests: the timer reads 0, so the offset stands for it.
    property.Cooldown = 4.0f;
    // Skill 1 is measured against the fighter's own Cooldown and not the sheet's 6: 2 / 4 = 0.5.
    EXPECT_FLOAT_EQ(world->GetCharacterSkillCooldownRatio(hero, 1, 2.0f), 0.5f);
    property.additionCooldown = 0.5f;
    // Skill 2 uses its sheet cooldown shortened by the addition: 12 * (1 - 0.5) = 6, and 3 / 6 =
    // 0.5. The next two calls leave the range on either side, 30 / 6 = 5 and -3 / 6 = -0.5, and
    // are clamped to 1 and 0.
    EXPECT_FLOAT_EQ(world->GetCharacterSkillCooldownRatio(hero, 2, 3.0f), 0.5f);
    EXPECT_FLOAT_EQ(world->GetCharacterSkillCooldownRatio(hero, 2, 30.0f), 1.0f);
    EXPECT_FLOAT_EQ(world->GetCharacterSkillCooldownRatio(hero, 2, -3.0f), 0.0f);
    EXPECT_FLOAT_EQ(world->GetCharacterSkillCooldownRatio(hero, 3, 0.0f), 1.0f) << "no skill-3 row";
    // A slot number of 5 reads as 0, unlike skill 3, which is a slot without a row and reads as
    // full.
    EXPECT_FLOAT_EQ(world->GetCharacterSkillCooldownRatio(hero, 5, 0.0f), 0.0f);
    EXPECT_EQ(world->GetCharacterSkillCooldownTimer(hero, 1), 0.0f);
    // 12 * (1 - 1) = 0 would be a division by zero; the ratio is 0 in that case.
    property.additionCooldown = 1.0f;  // effective cooldown 0
    EXPECT_FLOAT_EQ(world->GetCharacterSkillCooldownRatio(hero, 2, 0.0f), 0.0f);
}

// Fighters sharing an id end up in one record, listed in the order they were created. The hero
// without an id gets no entry, so the map holds two keys for four fighters.
TEST_F(OperationsTest, StatisticsEntitiesGroupFightersById) {
    auto a = Hero();
    a.statisticsId = "left";
    auto b = Hero("1002");
    b.statisticsId = "right";
    int e1, e2, e3;
    FighterView* v = nullptr;
    world->CreateCharacterFighter(a, false, false, e1, v);
    world->CreateCharacterFighter(b, false, false, e2, v);
    world->CreateCharacterFighter(a, false, false, e3, v);
    CreateHero("2001");  // no statistics id
    world->CreateStatisticsEntities();
    ASSERT_EQ(shared->StatisticsEntityMap.size(), 2u);
    const Statistics& left = shared->StatisticsPool->Get(*shared->StatisticsEntityMap.get("left"));
    EXPECT_EQ(left.statisticsId, "left");
    EXPECT_EQ(left.Targets, (std::vector<int>{e1, e3}));
    EXPECT_EQ(left.TargetCount, 2);
    EXPECT_EQ(shared->StatisticsPool->Get(*shared->StatisticsEntityMap.get("right")).TargetCount, 1);
    // A second call makes two new records and does not reuse the first two, hence 4 in the pool.
    world->CreateStatisticsEntities();
    EXPECT_EQ(shared->StatisticsPool->GetCount(), 4) << "earlier records are kept";
}

TEST_F(OperationsTest, ClearFightersEmptiesWorldViewsAndGroups) {
    CreateHero();
    world->StartBattle();
    // The first hero is grouped by the preparation and the second joins while the battle runs, so
    // the clearing has to undo both ways in. It does not end the battle: the state stays
    // TickStart.
    world->UpdateOnce();
    CreateHero("1002");
    world->ClearFighters();
    EXPECT_EQ(ecs->GetAliveEntitiesCount(), 0);
    EXPECT_TRUE(pool->UsingFighters().empty());
    EXPECT_EQ(Grouped(), 0u);
    EXPECT_EQ(world->GetBattleState(), State::TickStart);
    // A view recycled after the clearing has no group left to leave.
    const int again = CreateHero();
    world->RecycleFighterView(again);
    EXPECT_EQ(Grouped(), 0u);
}

TEST_F(OperationsTest, StartBattleAsksTheListenerForTheStage) {
    world->StartBattle();
    // The test never sets a stage itself, so the name can only have arrived through StartBattle.
    EXPECT_EQ(shared->stageId, "stage_7");
}

}  // namespace
}  // namespace Project::BattleModule
