#pragma once

#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/sdk/credentials/ICredentialStore.h"

namespace credentials {

// Secrets in one file of the private data folder, encrypted with AES-256-GCM under a key of
// this installation that lives in another folder.
//
// Both folders are 0700 and both files 0600, owned by the user. The data file is
// "BGCS" 0x01 | 12-byte nonce | ciphertext | 16-byte tag, the header authenticated too; a
// fresh nonce is drawn for every write and the file is replaced atomically. The plaintext is a
// JSON object of name to value.
//
// A file that is damaged, was made under another key, is open to other users or belongs to
// someone else is refused: reads answer none, and the next write sets it aside as
// "credentials.bin.rejected" and starts afresh, so a new sign-in can store its credential again.
// A key file open to others is no longer trusted: a new key is made. Opening the store removes
// the temporary copies ("credentials.bin.tmp…", "credentials.key.tmp…") that a write killed
// before its rename left behind.
class EncryptedFileCredentialStore : public ICredentialStore {
public:
    static constexpr const char* kDataFileName = "credentials.bin";
    static constexpr const char* kKeyFileName = "credentials.key";

    EncryptedFileCredentialStore(std::filesystem::path dataFolder, std::filesystem::path keyFolder);

    std::optional<std::string> Get(const std::string& name) override;
    bool Set(const std::string& name, const std::string& value) override;
    bool Delete(const std::string& name) override;

    [[nodiscard]] std::filesystem::path dataFile() const { return dataFolder_ / kDataFileName; }
    [[nodiscard]] std::filesystem::path keyFile() const { return keyFolder_ / kKeyFileName; }

private:
    enum class LoadState { Missing, Loaded, Refused };
    LoadState Load(std::map<std::string, std::string>& values);
    bool Store(const std::map<std::string, std::string>& values);
    std::optional<std::vector<unsigned char>> ReadKey(bool create);

    std::filesystem::path dataFolder_;
    std::filesystem::path keyFolder_;
    std::mutex mutex_;
};

}  // namespace credentials
