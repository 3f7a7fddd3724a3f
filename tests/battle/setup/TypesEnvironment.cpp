#include "support/TypesEnvironment.h"

#include "battle/core/OuterBuffDefinition.h"
#include "foundation/FoundationTypes.h"

// This test program's types, registered once before its first test.
namespace {
[[maybe_unused]] ::testing::Environment* const kTypes = testsupport::InstallTypesEnvironment([] {
    Project::RegisterFoundationTypes();
    Project::BattleModule::OuterBuffDefinition::RegisterTypes();
});
}  // namespace
