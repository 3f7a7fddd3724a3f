#pragma once

#include <optional>
#include <string>

namespace credentials {

// Named secrets of the signed-in player (the guest id, platform codes and tokens), private to
// the application and kept out of the plain preferences. Values are never logged.
class ICredentialStore {
public:
    virtual ~ICredentialStore() = default;
    // The stored value; none when there is none or the store cannot be read.
    [[nodiscard]] virtual std::optional<std::string> Get(const std::string& name) = 0;
    // False when the value could not be stored.
    virtual bool Set(const std::string& name, const std::string& value) = 0;
    // False when the store could not be changed; removing a missing name succeeds.
    virtual bool Delete(const std::string& name) = 0;
};

}  // namespace credentials
