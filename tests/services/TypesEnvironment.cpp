#include "support/TypesEnvironment.h"

#include "foundation/FoundationTypes.h"
#include "services/ServiceTypes.h"

// This test program's types, registered once before its first test.
namespace {
[[maybe_unused]] ::testing::Environment* const kTypes = testsupport::InstallTypesEnvironment([] {
    Project::RegisterFoundationTypes();
    Project::RegisterServiceTypes();
});
}  // namespace
