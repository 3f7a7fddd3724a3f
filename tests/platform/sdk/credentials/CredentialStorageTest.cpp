/*
 * Checks which folders the default credential store derives from the persistent data path, and
 * that a store set by a test takes its place.
 */
#include "platform/sdk/credentials/CredentialStorage.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "platform/core/Application.h"
#include "platform/sdk/credentials/MemoryCredentialStore.h"

TEST(CredentialStorageTest, DefaultStoreLivesInThePrivateFolderAndTestsCanReplaceIt) {
    const auto root = std::filesystem::temp_directory_path() / ("credential-storage-" + std::to_string(::getpid()));
    engine::Application::SetPersistentDataPath((root / "data").string());
    EXPECT_EQ(credentials::CredentialStorage::DefaultDataFolder(), root / "data" / "credentials");
    // The keys go to a sibling of the data folder, not inside it: for root/data that is
    // root/data-keys.
    EXPECT_EQ(credentials::CredentialStorage::DefaultKeyFolder(), root / "data-keys");
    auto memory = std::make_shared<credentials::MemoryCredentialStore>();
    credentials::CredentialStorage::SetStore(memory);
    credentials::CredentialStorage::Current()->Set("GOOGLE_ID", "code");
    EXPECT_EQ(memory->Get("GOOGLE_ID"), "code");
    // The store and the data path are static, so both are put back for later tests.
    credentials::CredentialStorage::SetStore(nullptr);
    engine::Application::Reset();
    std::filesystem::remove_all(root);
}
