/*
 * Answers yes-or-no questions about one entity from the shared component pools or the battle
 * helpers, without changing either. The pool tests confirm that the pool exists and holds the
 * entity before reading it. What they compare against, such as race or mask, is a member of the
 * row.
 */
#include "battle/tasks/targeting/FighterTests.h"

#include "battle/systems/BattleHelper.h"
#include "battle/tasks/BehaviourHelper.h"

namespace Project::BattleModule::BehaviourTasks {

bool AliveTest::Test(const TestContext& c, int t) const { return BattleHelper::IsEntityCharacterAndAlive(c.world, t); }

bool DyingTest::Test(const TestContext& c, int t) const { return BattleHelper::IsEntityFighterAndDying(c.world, t); }

bool NoShieldTest::Test(const TestContext& c, int t) const {
    const auto* values = c.shared.FighterValuePool;
    // Missing data counts as a shield of 0 and passes, whereas the other pool tests here return
    // false for it.
    const float shield = values && values->Has(t) ? values->Get(t).currentShield : 0.0f;
    return shield <= 0.0f;
}

bool CustomTagTest::Test(const TestContext& c, int t) const {
    const auto* tags = c.shared.TagCustomPool;
    // With tagValue 6, a held 7 passes but a held 4 fails. A tagValue of 0 accepts any entity that
    // has the component.
    return tags && tags->Has(t) && (tags->Get(t).value & tagValue) == tagValue;
}

bool RaceTest::Test(const TestContext& c, int t) const {
    const auto* properties = c.shared.FighterPropertyPool;
    return properties && properties->Has(t) && properties->Get(t).race == race;
}

bool SpaceCustomTest::Test(const TestContext& c, int t) const {
    const auto* spaces = c.shared.TagSpaceCustomPool;
    if (!spaces || !spaces->Has(t)) return false;
    const int held = spaces->Get(t).mask;
    // With mask 6 and held 5 the overlap is 4, so All fails and Any passes. A mask of 0 passes All
    // and fails Any.
    switch (checkOption) {
        case BuffMarkCheckOption::All: return (held & mask) == mask;
        case BuffMarkCheckOption::Any: return (held & mask) != 0;
        default: return false;
    }
}

bool PartyTest::Test(const TestContext& c, int t) const {
    // Checks liveness itself, so the result doesn't depend on the condition's gate.
    return BattleHelper::IsEntityFighterAndAlive(c.world, t) && BehaviourHelper::IsSpecifyParty(&c.shared, c.self, t, partyOption);
}

}  // namespace Project::BattleModule::BehaviourTasks
