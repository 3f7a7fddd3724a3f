#include "support/TypesEnvironment.h"

#include "platform/render/RenderTypes.h"

// This test program's types, registered once before its first test.
namespace {
[[maybe_unused]] ::testing::Environment* const kTypes =
    testsupport::InstallTypesEnvironment(&render::RegisterRenderTypes);
}  // namespace
