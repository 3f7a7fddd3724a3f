#include "login/PlayFabManager.h"

#include <gtest/gtest.h>

#include "foundation/ReportingHooks.h"
#include "platform/sdk/BackendPlayerId.h"

namespace {

// Once installed, the foundation reads the id the backend SDK holds at the time it asks.
TEST(PlayFabManagerTest, FoundationReadsTheBackendPlayerId) {
    EXPECT_EQ(Project::ReportingHooks::PlayerId(), "") << "no hook installed";
    Project::PlayFabManager::InstallFoundationPlayerId();
    sdk::BackendPlayerId::Set("A1B2");
    EXPECT_EQ(Project::ReportingHooks::PlayerId(), "A1B2");
    sdk::BackendPlayerId::Set("");
    EXPECT_EQ(Project::ReportingHooks::PlayerId(), "");
    Project::ReportingHooks::SetPlayerIdSource({});
}

}  // namespace
