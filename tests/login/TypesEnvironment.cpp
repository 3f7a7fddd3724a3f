#include "support/TypesEnvironment.h"

#include "login/LoginTypes.h"
#include "services/ServiceTypes.h"
#include "ui/UiShellTypes.h"

// This test program's types, registered once before its first test.
namespace {
[[maybe_unused]] ::testing::Environment* const kTypes = testsupport::InstallTypesEnvironment([] {
    Project::RegisterUiShellTypes();
    Project::RegisterServiceTypes();
    Project::RegisterLoginTypes();
});
}  // namespace
