// The scheduler's two backend data sets: which one is chosen, and the settings that address it.
#include "platform/core/PlayerPrefs.h"
#ifdef BG_ADMIN_API
#include "platform/sdk/admin/PlayFabAdminAPI.h"
#endif
#include "platform/sdk/backend/PlayFabSettings.h"
#include "tools/TaskRuntime.h"

// The stored choice is read on first use; -1 marks it as not read yet. Without a stored value the
// internal set, 0, is chosen.
int32_t TaskRuntime::server() {
    if (server_ == -1) server_ = engine::PlayerPrefs::HasKey("server") ? engine::PlayerPrefs::GetInt("server") : 0;
    return server_;
}

void TaskRuntime::server(int32_t value) {
    server_ = value;
    engine::PlayerPrefs::SetInt("server", value);
}

// Here and in the two selectors below, 0 is the internal set and every other value the external
// one, so a stored 5 would also select external.
std::string TaskRuntime::ServerName(int32_t server) { return server == 0 ? "美版內部" : "美版正式"; }

std::string TaskRuntime::currentServerName() { return ServerName(server()); }

TaskRuntime::Data& TaskRuntime::selectedData() { return server() == 0 ? internalData : externalData; }

TaskRuntime::SharedDatas& TaskRuntime::selectedSharedDatas() { return server() == 0 ? internalSharedDatas : externalSharedDatas; }

void TaskRuntime::resetPlayFabSettings(const Data& data) { resetPlayFabSettings(data.TitleId, data.DeveloperSecretKey); }

// Redirects the shared backend settings, not just one call. Without the administrative interface
// only the title changes and the key is ignored.
void TaskRuntime::resetPlayFabSettings(const std::string& titleId, const std::string& developerSecretKey) {
#ifdef BG_ADMIN_API
    playfab::PlayFabAdminAPI::ResetSettings(titleId, developerSecretKey);
#else
    (void)developerSecretKey;
#endif
    playfab::PlayFabSettings::staticSettings().TitleId = titleId;
}
