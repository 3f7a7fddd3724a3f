#include "support/TypesEnvironment.h"

#include "tools/ToolTypes.h"

// This test program's types, registered once before its first test.
namespace {
[[maybe_unused]] ::testing::Environment* const kTypes = testsupport::InstallTypesEnvironment(&Tools::RegisterToolTypes);
}  // namespace
