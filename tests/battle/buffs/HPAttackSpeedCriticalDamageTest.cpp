/*
 * Covers the buffs whose changes reach beyond their own aggregate or that count by maximum:
 * maximum HP, attack speed and critical damage. The HP and critical damage tests run the full list
 * of BuffFixture, where the HP rescale at 110 closes the tick. The attack speed tests need a
 * fighter view with a model, so they use another fixture and a list of just the adder and the
 * remover. There, setting the motion and the module speed comes before the run that changes the
 * totals.
 */
#include <gtest/gtest.h>

#include <memory>

#include "BuffFixture.h"
#include "battle/buffs/StatBuffSystems.h"
#include "battle/view/fighters/FighterTestSupport.h"

namespace bufftest {
namespace {

class HPBuffTest : public BuffFixture {
protected:
    // Unlimited duration, so these buffs end only by a flag or by a later request with the same
    // name.
    void HPRequest(int target, float inner, const std::string& name = {}) {
        AddBuffIncreaseHP& request = NewRequest<AddBuffIncreaseHP>(target);
        request.duration = -1.0f;
        request.uniqueName = name;
        request.increase_inner = inner;
    }
    float HP(int fighter) { return Get<FighterValue>(fighter).currentHP; }
    float MaxHP(int fighter) { return BattleHelper::GetFighterMaxHP(*shared, fighter, ValueCombination::All); }
};

// Current HP follows the maximum in proportion. 500 of 1000 is one half; with 0.5 added the
// maximum is 1500 and the HP 750. Removing the buff takes the half back to 500 of 1000.
TEST_F(HPBuffTest, CurrentHPKeepsItsShareOfTheMaximumAtTheEndOfThePass) {
    const int a = NewCharacter(1000.0f);
    Get<FighterValue>(a).currentHP = 500.0f;
    bool taggedUntilTheEnd = false;
    // 109 is the last place before the rescale at 110, which consumes the tag; the tag must last
    // until there or the HP would keep its old value.
    standIns[109] = [&] { taggedUntilTheEnd = Has<UpdateHPVariation>(a); };
    HPRequest(a, 0.5f);
    Tick();
    EXPECT_TRUE(taggedUntilTheEnd);
    EXPECT_FALSE(Has<UpdateHPVariation>(a));
    EXPECT_FLOAT_EQ(HP(a), 750.0f);
    EXPECT_FLOAT_EQ(MaxHP(a), 1500.0f);

    Flag(Get<BuffIncreaseHP>(a).list->at(0));
    Tick();
    EXPECT_FLOAT_EQ(HP(a), 500.0f);
    EXPECT_FLOAT_EQ(MaxHP(a), 1000.0f);
}

// The share alone would give 1.2 / 1000 * 500 = 0.6, so the lower bound of 1 decides.
TEST_F(HPBuffTest, ALowHPStaysAtLeastOne) {
    const int a = NewCharacter(1000.0f);
    Get<FighterValue>(a).currentHP = 1.2f;
    HPRequest(a, -0.5f);
    Tick();
    EXPECT_FLOAT_EQ(HP(a), 1.0f);
}

// The second request has the same name and displaces the first within one tick. The maximum falls
// from 2000 to 1500, without the displaced buff counting in the result.
TEST_F(HPBuffTest, ADisplacementInOnePassRescalesOnceFromTheOldTotalToTheNew) {
    const int a = NewCharacter(1000.0f);
    HPRequest(a, 1.0f, "n");
    Tick();
    EXPECT_FLOAT_EQ(HP(a), 2000.0f);
    Get<FighterValue>(a).currentHP = 1000.0f;  // half of 2000
    HPRequest(a, 0.5f, "n");
    Tick();
    EXPECT_FLOAT_EQ(HP(a), 750.0f);  // half of 1500
}

TEST_F(HPBuffTest, AFighterThatLeftTheBattleIsNotTouchedWhenItsBuffEnds) {
    const int a = NewCharacter(1000.0f);
    const int b = NewCharacter(1000.0f);
    AddBuffIncreaseHP& request = NewListRequest<AddBuffIncreaseHP>({a, b});
    // With ticks of 0.1, the first tick makes the buff after the count, the second leaves 0.05,
    // and the third ends it.
    request.duration = 0.15f;
    request.increase_inner = 0.5f;
    Tick();
    // The buff still lists b as a target when it ends, so the remover has to pass over it and
    // still bring a back from 1500 to 1000.
    RemoveFromBattle(b);
    Tick();
    Tick();  // the duration runs out here
    EXPECT_EQ(Count<BuffIncreaseHPData>(), 0);
    EXPECT_FLOAT_EQ(HP(a), 1000.0f);
    // No tag may stay behind, neither on a nor under the id that b had.
    EXPECT_EQ(Count<UpdateHPVariation>(), 0);
}

// Attack speed: a fighter view with a loaded character model.
class AttackSpeedBuffTest : public fvtest::FighterFixture {
protected:
    void SetUp() override {
        FighterFixture::SetUp();
        // These bounds limit the attack speed factor; the upper one, 1.5, is what the test below
        // runs into.
        battle->speedMin = 0.5f;
        battle->speedMax = 1.5f;
        battletest::FillSharedPools(battle->shared, battle->ecs);
        // The list shares the fake world's context without owning it.
        systems = std::make_unique<ecs::Systems>(battle->ecs, std::shared_ptr<SharedData>(&battle->shared, [](SharedData*) {}));
        systems->Add(std::make_unique<AddBuffIncreaseAttackSpeedSystem>());
        systems->Add(std::make_unique<RemoveBuffIncreaseAttackSpeedSystem>());
        systems->Init();
    }
    // The systems refer to the battle's world and context without owning them, so they go before
    // the base fixture tears down. The container pools are reset last, after the entities that use
    // their lists are gone.
    void TearDown() override {
        systems.reset();
        battle->ecs.DelAllEntities();
        FighterFixture::TearDown();
        ResetAllContainerPoolsForTests();
    }
    std::unique_ptr<ecs::Systems> systems;
};

// Motion speed in the attack is module speed times the bounded factor: 2 * 1.5 = 3 with the buff,
// 2 * 1 = 2 without it. The view is not updated in between, so the buff systems themselves must
// pass the change on.
TEST_F(AttackSpeedBuffTest, AChangeOfTheTotalsReplaysTheMotionSpeedAtOnce) {
    int entity = -1;
    FighterView* view = NewView(entity);
    battle->ecs.GetPool<TagCharacter>().Add(entity);
    view->AppendCharacterModel("1001", "");
    CharacterPlayer* player = view->GetCharacterPlayer();
    ASSERT_NE(player, nullptr);
    view->SetModuleSpeed(2.0f);
    view->SwitchMotion(Project::CharacterMotion::Attack);
    EXPECT_FLOAT_EQ(player->motionSpeed(), 2.0f);

    auto& requests = battle->ecs.GetPool<AddBuffIncreaseAttackSpeed>();
    AddBuffIncreaseAttackSpeed& request = requests.Add(battle->ecs.NewEntity());
    request.targetEntity = entity;
    request.duration = -1.0f;
    request.increase_inner = 1.0f;
    systems->Run();
    EXPECT_FLOAT_EQ(player->motionSpeed(), 3.0f);  // factor 2 lowered to 1.5

    const int buff = battle->ecs.GetPool<BuffIncreaseAttackSpeed>().Get(entity).list->at(0);
    battle->ecs.GetPool<RemoveBuffFlag>().Add(buff);
    systems->Run();
    EXPECT_FALSE(battle->ecs.GetPool<BuffIncreaseAttackSpeed>().Has(entity));
    EXPECT_FLOAT_EQ(player->motionSpeed(), 2.0f);

    // Outside the attack motion the view plays at its module speed.
    view->SwitchMotion(Project::CharacterMotion::Idle);
    AddBuffIncreaseAttackSpeed& again = requests.Add(battle->ecs.NewEntity());
    again.targetEntity = entity;
    // No duration is set, which does not matter here: this list has no duration count.
    again.increase_inner = 1.0f;
    systems->Run();
    EXPECT_FLOAT_EQ(player->motionSpeed(), 2.0f);
}

class CriticalDamageBuffTest : public BuffFixture {
protected:
    // Ticks once, so the buff exists on return. The result is the highest id with this data, which
    // is the new buff only as long as it did not take a freed id below an older buff's.
    int Request(int target, float inner, float outer = 0.0f) {
        AddBuffIncreaseAttackCriticalDamage& request = NewRequest<AddBuffIncreaseAttackCriticalDamage>(target);
        request.duration = -1.0f;
        request.increase_inner = inner;
        request.increase_outer = outer;
        Tick();
        return EntitiesWith<BuffIncreaseAttackCriticalDamageData>().back();
    }
    const BuffIncreaseAttackCriticalDamage& Aggregate(int fighter) { return Get<BuffIncreaseAttackCriticalDamage>(fighter); }
};

// Critical damage buffs do not add up: 0.3 and 0.5 count as 0.5, not 0.8. When the larger one
// goes, the maximum has to be found again among the buffs that remain.
TEST_F(CriticalDamageBuffTest, TheLargestValuesCountAndARemovalRecomputesThem) {
    const int a = NewCharacter();
    const int low = Request(a, 0.3f);
    const int high = Request(a, 0.5f);
    EXPECT_FLOAT_EQ(Aggregate(a).maxIncrease_inner, 0.5f);
    Flag(high);
    Tick();
    EXPECT_FLOAT_EQ(Aggregate(a).maxIncrease_inner, 0.3f);
    Flag(low);
    Tick();
    EXPECT_FALSE(Has<BuffIncreaseAttackCriticalDamage>(a));

    // Inner and outer maxima are kept apart; values of 0 or less never raise them.
    const int b = NewCharacter();
    Request(b, 0.2f);
    Request(b, 0.0f, 0.4f);
    EXPECT_FLOAT_EQ(Aggregate(b).maxIncrease_inner, 0.2f);
    EXPECT_FLOAT_EQ(Aggregate(b).maxIncrease_outer, 0.4f);
    const int c = NewCharacter();
    Request(c, -0.2f);
    // The negative buff is still listed and keeps its aggregate alive, but the maximum stays at 0.
    ASSERT_TRUE(Has<BuffIncreaseAttackCriticalDamage>(c));
    EXPECT_FLOAT_EQ(Aggregate(c).maxIncrease_inner, 0.0f);
}

TEST_F(CriticalDamageBuffTest, SkillTwinKeepsItsOwnMaximaAndListRequestsLeaveNothingBehind) {
    const int a = NewCharacter();
    const int b = NewCharacter();
    AddBuffIncreaseSkillCriticalDamage& request = NewListRequest<AddBuffIncreaseSkillCriticalDamage>({a, b});
    request.duration = -1.0f;
    request.increase_inner = 0.6f;
    Tick();
    EXPECT_EQ(Count<AddBuffIncreaseSkillCriticalDamage>(), 0);
    // The one left is the target list of the single buff that serves both fighters; the request's
    // own went with the request.
    EXPECT_EQ(Count<TargetEntities>(), 1);
    EXPECT_FLOAT_EQ(Get<BuffIncreaseSkillCriticalDamage>(b).maxIncrease_inner, 0.6f);
    EXPECT_FALSE(Has<BuffIncreaseAttackCriticalDamage>(a));
}

}  // namespace
}  // namespace bufftest
