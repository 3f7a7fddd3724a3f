#pragma once

#include <map>
#include <mutex>

#include "platform/sdk/credentials/ICredentialStore.h"

namespace credentials {

// A store that lives in memory only (tests, tools).
class MemoryCredentialStore : public ICredentialStore {
public:
    std::optional<std::string> Get(const std::string& name) override;
    bool Set(const std::string& name, const std::string& value) override;
    bool Delete(const std::string& name) override;

private:
    std::mutex mutex_;
    std::map<std::string, std::string> values_;
};

}  // namespace credentials
