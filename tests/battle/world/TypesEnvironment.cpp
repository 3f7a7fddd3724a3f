#include "support/TypesEnvironment.h"

#include "battle/world/BattleWorldTypes.h"

// This test program's types, registered once before its first test.
namespace {
[[maybe_unused]] ::testing::Environment* const kTypes =
    testsupport::InstallTypesEnvironment(&Project::BattleModule::RegisterBattleWorldTypes);
}  // namespace
