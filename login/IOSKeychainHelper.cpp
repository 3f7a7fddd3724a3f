/*
 * Forwards saving, reading and deleting to the current credential storage after putting
 * "Keychain_" before the key, so "token" is kept as "Keychain_token" and the three calls agree on
 * the name.
 */
#include "login/IOSKeychainHelper.h"

#include "platform/sdk/credentials/CredentialStorage.h"

namespace {

std::string Name(const std::string& key) { return "Keychain_" + key; }

}  // namespace

bool IOSKeychainHelper::SaveString(const std::string& key, const std::string& value) {
    return credentials::CredentialStorage::Current()->Set(Name(key), value);
}

std::optional<std::string> IOSKeychainHelper::GetString(const std::string& key) {
    return credentials::CredentialStorage::Current()->Get(Name(key));
}

bool IOSKeychainHelper::DeleteString(const std::string& key) { return credentials::CredentialStorage::Current()->Delete(Name(key)); }
