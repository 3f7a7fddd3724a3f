/*
 * Hands out one shared credential store, building the encrypted default on first use or after
 * SetStore(null); the mutex guards each access to the pointer.
 */
#include "platform/sdk/credentials/CredentialStorage.h"

#include <mutex>

#include "platform/core/Application.h"
#include "platform/sdk/credentials/EncryptedFileCredentialStore.h"

namespace credentials {
namespace {

std::mutex mutex;
std::shared_ptr<ICredentialStore>& Store() {
    static std::shared_ptr<ICredentialStore> store;
    return store;
}

}  // namespace

std::filesystem::path CredentialStorage::DefaultDataFolder() {
    return std::filesystem::path(engine::Application::persistentDataPath()) / "credentials";
}

std::filesystem::path CredentialStorage::DefaultKeyFolder() {
    std::filesystem::path data = std::filesystem::path(engine::Application::persistentDataPath()).lexically_normal();
    // A trailing slash leaves an empty filename: "/data/files/" is first cut to "/data/files",
    // which gives "/data/files-keys". Uncut, the result would be "/data/files/-keys", inside the
    // data folder instead of beside it.
    if (!data.has_filename()) data = data.parent_path();
    return data.parent_path() / (data.filename().string() + "-keys");
}

std::shared_ptr<ICredentialStore> CredentialStorage::Current() {
    std::lock_guard lock(mutex);
    auto& store = Store();
    if (!store) store = std::make_shared<EncryptedFileCredentialStore>(DefaultDataFolder(), DefaultKeyFolder());
    return store;
}

void CredentialStorage::SetStore(std::shared_ptr<ICredentialStore> store) {
    std::lock_guard lock(mutex);
    Store() = std::move(store);
}

}  // namespace credentials
