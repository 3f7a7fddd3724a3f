#include "login/ServerRecords.h"

#include "login/EnvironmentConfiguration.h"

namespace Shared {

void EnvironmentConfiguration::Reflect(engine::TypeBuilder<EnvironmentConfiguration>& b) {
    b.Name("Shared.EnvironmentConfiguration");
    b.Field("playFabTitle", &EnvironmentConfiguration::playFabTitle);
    b.Field("functionUrl", &EnvironmentConfiguration::functionUrl);
    b.Field("functionKey", &EnvironmentConfiguration::functionKey);
}

void EditionDataV3::Reflect(engine::TypeBuilder<EditionDataV3>& b) {
    b.Name("Shared.EditionDataV3");
    b.Field("cdn", &EditionDataV3::cdn);
    b.Field("appVersion", &EditionDataV3::appVersion);
    b.Field("appMinVersion", &EditionDataV3::appMinVersion);
    b.Field("previewSlot", &EditionDataV3::previewSlot);
    b.Field("previewList", &EditionDataV3::previewList);
    b.Field("maintenance", &EditionDataV3::maintenance);
    b.Field("allowList", &EditionDataV3::allowList);
    b.Field("debug", &EditionDataV3::debug);
}

void PlatformDataV3::Reflect(engine::TypeBuilder<PlatformDataV3>& b) {
    b.Name("Shared.PlatformDataV3");
    b.Field("cdnRegionList", &PlatformDataV3::cdnRegionList);
    b.Field("editions", &PlatformDataV3::editions);
}

void CosmosAdminData::Reflect(engine::TypeBuilder<CosmosAdminData>& b) {
    b.Name("Shared.CosmosAdminData");
    b.Field("userData", &CosmosAdminData::userData);
    b.Field("modelData", &CosmosAdminData::modelData);
}

}  // namespace Shared
