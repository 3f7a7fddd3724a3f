#include "support/TypesEnvironment.h"

#include "platform/sdk/backend/BackendModels.h"

// This test program's types, registered once before its first test.
namespace {
[[maybe_unused]] ::testing::Environment* const kTypes =
    testsupport::InstallTypesEnvironment(&playfab::RegisterModelTypes);
}  // namespace
