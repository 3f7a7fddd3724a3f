#pragma once

#include <optional>
#include <string>

// Small named texts under "Keychain_" + key, kept in the protected credential storage (never
// the plain preferences). Nothing in the game calls it.
class IOSKeychainHelper {
public:
    IOSKeychainHelper() = delete;

    // False when the value could not be stored.
    static bool SaveString(const std::string& key, const std::string& value);
    [[nodiscard]] static std::optional<std::string> GetString(const std::string& key);
    static bool DeleteString(const std::string& key);
};
