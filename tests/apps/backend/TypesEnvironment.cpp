#include "support/TypesEnvironment.h"

#include "platform/sdk/backend/BackendModels.h"
#ifdef BG_ADMIN_API
#include "platform/sdk/admin/PlayFabAdminAPI.h"
#endif

// This test program's types, registered once before its first test: the backend SDK's models
// and, where the build holds it, the administrative interface the operator's side signs in with.
namespace {
[[maybe_unused]] ::testing::Environment* const kTypes = testsupport::InstallTypesEnvironment([] {
    playfab::RegisterModelTypes();
#ifdef BG_ADMIN_API
    playfab::RegisterAdminApi();
#endif
});
}  // namespace
