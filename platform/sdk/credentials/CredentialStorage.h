#pragma once

#include <filesystem>
#include <memory>

#include "platform/sdk/credentials/ICredentialStore.h"

namespace credentials {

// The device's protected credential storage. By default an encrypted file in the private data
// folder (persistent data folder + "/credentials") under a key in the folder beside it
// (persistent data folder + "-keys"); tests put a memory store in its place.
class CredentialStorage {
public:
    [[nodiscard]] static std::shared_ptr<ICredentialStore> Current();
    // Replaces the store; null goes back to the default one.
    static void SetStore(std::shared_ptr<ICredentialStore> store);

    [[nodiscard]] static std::filesystem::path DefaultDataFolder();
    [[nodiscard]] static std::filesystem::path DefaultKeyFolder();
};

}  // namespace credentials
