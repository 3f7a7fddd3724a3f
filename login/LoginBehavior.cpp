/*
 * Settles which backend environment the login runs against and applies it to telemetry and to the
 * backend SDK's local settings file. The scene's Environment component is the shared source: a
 * stored preference may replace its env, and its endpoint decides whether a local server is
 * written.
 */
#include "login/LoginBehavior.h"

#include "login/Environment.h"
#include "platform/core/Debug.h"
#include "platform/core/PlayerPrefs.h"
#include "platform/sdk/backend/LocalSettingsFile.h"
#include "services/telemetry/ApplicationInsights.h"

namespace Project {

LoginBehavior::Settings& LoginBehavior::settings() {
    static Settings values;
    return values;
}

Project::Environment* LoginBehavior::environment() {
    // A failed search is not remembered, so each call searches again until the object turns up.
    if (!environment_) environment_ = engine::Object::FindObjectOfType<Project::Environment>();
    return environment_.get();
}

LoginBehavior::Environment LoginBehavior::GetLoginEnvironment() {
    Project::Environment* scene = environment();
    const std::string key(kLoginConsoleServer);
    if (scene && engine::PlayerPrefs::HasKey(key)) {
        const int stored = engine::PlayerPrefs::GetInt(key, static_cast<int>(scene->env));
        // Only 0 (Dev) to 3 (Stage) are taken; a stored 7 leaves env alone. Writing into the
        // component lets later readers of env see the override.
        if (stored >= 0 && stored <= static_cast<int>(Environment::Stage)) scene->env = static_cast<Environment>(stored);
    }
    return scene ? scene->env : Environment::Dev;
}

void LoginBehavior::SetInstrumentation(Environment env) {
    ApplicationInsights::InitializeContext();
    ApplicationInsights::SetInstrumentationKey(env == Environment::Prod ? settings().productionInstrumentationKey
                                                                        : settings().nonProductionInstrumentationKey);
}

void LoginBehavior::CreateLocalSettingsFileIfRequired() {
    (void)playfab::LocalSettingsFile::RemoveApiServer();
    Project::Environment* scene = environment();
    if (scene && scene->endpoint == Endpoint::Local) (void)playfab::LocalSettingsFile::Write(settings().localApiServer);
}

}  // namespace Project
