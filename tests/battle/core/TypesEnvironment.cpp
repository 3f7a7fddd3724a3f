#include "support/TypesEnvironment.h"

#include "battle/core/OuterBuffDefinition.h"
#include "platform/behavior/BehaviorTreeAsset.h"

// This test program's types, registered once before its first test.
namespace {
[[maybe_unused]] ::testing::Environment* const kTypes = testsupport::InstallTypesEnvironment([] {
    bt::RegisterBuiltInTypes();
    Project::BattleModule::OuterBuffDefinition::RegisterTypes();
});
}  // namespace
