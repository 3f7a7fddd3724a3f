/*
 * Keeps named values in a mutex-guarded map: Set overwrites, Delete reports true even for an
 * absent name, and Get returns a copy, so no caller refers into the map once the lock is released.
 */
#include "platform/sdk/credentials/MemoryCredentialStore.h"

namespace credentials {

std::optional<std::string> MemoryCredentialStore::Get(const std::string& name) {
    std::lock_guard lock(mutex_);
    const auto it = values_.find(name);
    if (it == values_.end()) return std::nullopt;
    return it->second;
}

bool MemoryCredentialStore::Set(const std::string& name, const std::string& value) {
    std::lock_guard lock(mutex_);
    values_[name] = value;
    return true;
}

bool MemoryCredentialStore::Delete(const std::string& name) {
    std::lock_guard lock(mutex_);
    values_.erase(name);
    return true;
}

}  // namespace credentials
