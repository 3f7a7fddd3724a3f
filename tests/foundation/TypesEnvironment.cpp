#include "support/TypesEnvironment.h"

#include "foundation/FoundationTypes.h"
#include "platform/ui/UiTypes.h"

// This test program's types, registered once before its first test.
namespace {
[[maybe_unused]] ::testing::Environment* const kTypes = testsupport::InstallTypesEnvironment([] {
    ui::RegisterUiTypes();
    Project::RegisterFoundationTypes();
});
}  // namespace
