/*
 * Loads behaviour trees from JSON without a battle and checks how task types and their fields are
 * resolved. One test registers the battle tasks and loads a small tree for every name in its list;
 * the other feeds in broken trees and looks for the expected text in the error. Types are found in
 * the built-in registry, so they have to be registered before a tree that names them is loaded.
 */
#include <gtest/gtest.h>

#include "battle/tasks/BattleTaskTypes.h"
#include "battle/tasks/targeting/ConditionTask.h"
#include "platform/behavior/BehaviorTreeAsset.h"
#include "platform/core/Errors.h"
#include "platform/core/TypeRegistry.h"

namespace Project::BattleModule::BehaviourTasks {
namespace {

// Wraps one task as the root of a tree that declares no variables. A case that binds a field to a
// variable has to write out the whole JSON itself.
std::string Root(const std::string& task) { return R"({"name": "Probe", "root": )" + task + "}"; }

TEST(TaskAssetTest, EveryTaskOfTheLibraryLoadsByItsFullName) {
    RegisterBattleTaskTypes();
    // The list is kept by hand: a newly added task is covered only once its name is entered here.
    const char* names[] = {
        "DealDamageAction", "DealPercentDamageAction", "DealAttackDamage", "DealSkillDamage", "SearchCharacters",
        "SearchCharactersInCircle", "SearchCharactersInRect", "SearchDeathCharacterNotes", "SearchSpecifyCharacter",
        "ConditionAlive", "ConditionCharacter", "ConditionCustomTag", "ConditionDying", "ConditionElf", "ConditionHero",
        "ConditionMelee", "ConditionMinion", "ConditionParty", "ConditionPhantom", "ConditionProjectile", "ConditionRace",
        "ConditionRanged", "ConditionSpaceAffect", "ConditionSpaceCombat", "ConditionSpaceCustom", "ConditionTroop",
        "ConditionWithDistance", "ConditionWorldBoss", "ExcludeNoShield", "FilterAlive", "FilterCharacter", "FilterCustomTag",
        "FilterDying", "FilterElf", "FilterHero", "FilterMelee", "FilterMinion", "FilterProjectile", "FilterRace",
        "FilterRanged", "FilterSpaceAffect", "FilterSpaceCombat", "FilterSpaceCustom", "FilterTroop", "FilterWorldBoss",
        "FilterParty", "FilterWithDistance", "FilterRandomCount", "FilterRandomIntListCount", "IsMotionIdleOrMove",
        "IsMotionIdleOrMoveWith", "SwitchMotionToAttack", "SwitchMotionToSkill01", "SwitchMotionToSkill02",
        "SwitchMotionToSkill03", "SwitchMotionToSkill04", "SwitchMotionToAttackWith", "SwitchMotionToSkill01With",
        "SwitchMotionToSkill02With", "SwitchMotionToSkill03With", "SwitchMotionToSkill04With", "SwitchMotionWith",
        "TracingLocation", "TracingTarget", "TracingLocationWith", "TracingTargetWith", "SetFighterPosition",
        "SetCharacterFaceTo", "GetFighterPosition", "Melee_01_Search", "Melee_02_Search", "Melee_02_Attack_Check",
        "Range_01_Search", "Range_02_Search", "Range_03_Search", "ExecuteCooldown", "ExecuteWait", "WaitRandomTicks",
        "WhileConditions", "Timer", "DelaySendEvent", "DelaySendEventWith", "IsAutoCastSkill01", "IsAutoCastSkill01With",
        "AttackIntervalDone", "AttackIntervalDoneWith"};
    for (const char* name : names) {
        // The registry looks types up by their full name, so the namespace is put in front of each
        // short one.
        const std::string type = std::string("Project.BattleModule.BehaviourTasks.") + name;
        EXPECT_NE(engine::TypeRegistry::BuiltIn().Find(type), nullptr) << name;
        // The task is given without fields, so it must load on its defaults alone. The registry
        // lookup above tells a type that was never registered from one that fails to load.
        EXPECT_NO_THROW(bt::BehaviorTreeAsset::FromJson(Root(R"({"type": ")" + type + R"("})"))) << name;
    }
    // Fields of a row come with their task: a condition's own field and a filter's reverse flag.
    EXPECT_NO_THROW(bt::BehaviorTreeAsset::FromJson(Root(
        R"({"type": "Project.BattleModule.BehaviourTasks.ConditionCustomTag", "fields": {"tagValue": 6}})")));
    // This task calls its reverse flag "invertFilter", while the other filters here use
    // "reverseFilter"; existing trees depend on the exact field name.
    EXPECT_NO_THROW(bt::BehaviorTreeAsset::FromJson(Root(
        R"({"type": "Project.BattleModule.BehaviourTasks.ExcludeNoShield", "fields": {"invertFilter": {"value": true}}})")));
}

TEST(TaskAssetTest, AnUnknownTaskOrAVariableOfTheWrongKindFailsTheLoadNamingTheTask) {
    struct Case {
        std::string json;
        // A part of the expected error text, not the whole, so the loader may put more around it.
        std::string message;
    };
    // Four ways to fail: a type that is not registered, a variable of the wrong kind, a field the
    // type does not have, and a text where a number is needed. The last row checks only that task
    // and field are named, leaving the reason open.
    const Case cases[] = {
        {Root(R"({"type": "Project.BattleModule.BehaviourTasks.NoSuchTask"})"),
         "unknown task type name 'Project.BattleModule.BehaviourTasks.NoSuchTask'"},
        {R"({"variables": [{"name": "n", "kind": "SharedInt"}], "root": {"type": "Project.BattleModule.BehaviourTasks.FilterHero",
            "fields": {"target": {"name": "n"}}}})",
         "(Project.BattleModule.BehaviourTasks.FilterHero) field 'target': variable 'n' is SharedInt, the field needs SharedFighter"},
        {Root(R"({"type": "Project.BattleModule.BehaviourTasks.FilterParty", "fields": {"reverseFilter": {"value": true}}})"),
         "(Project.BattleModule.BehaviourTasks.FilterParty): type has no field 'reverseFilter'"},
        {Root(R"({"type": "Project.BattleModule.BehaviourTasks.ExecuteWait", "fields": {"waitTime": {"value": "long"}}})"),
         "(Project.BattleModule.BehaviourTasks.ExecuteWait) field 'waitTime'"},
    };
    for (const Case& c : cases) {
        try {
            (void)bt::BehaviorTreeAsset::FromJson(c.json);
            // Reached only when the load succeeds, which is the failure here. It records the JSON
            // and lets the remaining cases run.
            ADD_FAILURE() << "loaded: " << c.json;
        } catch (const engine::FormatError& e) {
            // Only FormatError is caught, so a load that fails with another exception type fails
            // the test as well.
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

}  // namespace
}  // namespace Project::BattleModule::BehaviourTasks
