#include "support/TypesEnvironment.h"

#include "apps/ProgramTypes.h"

// This test program's types, registered once before its first test.
namespace {
[[maybe_unused]] ::testing::Environment* const kTypes =
    testsupport::InstallTypesEnvironment(&Project::RegisterProgramTypes);
}  // namespace
