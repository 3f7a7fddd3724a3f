/*
 * Keeps named strings in one encrypted file. Get, Set and Delete each take mutex_ and let Load
 * read and decrypt the whole file into a fresh map; no values are cached between calls. A change
 * goes back through Store, which gets the key from ReadKey, seals the map as JSON with Encrypt and
 * passes the bytes to WritePrivateFile. Load, Store and ReadKey do not lock, so they rely on their
 * caller holding mutex_. A missing file and a refused one stay distinct throughout, because only a
 * refused one is set aside.
 */
#include "platform/sdk/credentials/EncryptedFileCredentialStore.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <nlohmann/json.hpp>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <algorithm>
#include <cerrno>
#include <memory>

#include "platform/core/Debug.h"

namespace credentials {
namespace {

constexpr unsigned char kMagic[5] = {'B', 'G', 'C', 'S', 1};
constexpr std::size_t kKeySize = 32;
constexpr std::size_t kNonceSize = 12;
constexpr std::size_t kTagSize = 16;
// Files above 1,048,576 bytes are refused before any buffer is sized for them.
constexpr std::size_t kMaxFileSize = 1 << 20;

using Bytes = std::vector<unsigned char>;

// Wipes a buffer of secrets when it goes.
struct Wiped {
    Bytes bytes;
    ~Wiped() {
        if (!bytes.empty()) OPENSSL_cleanse(bytes.data(), bytes.size());
    }
};

// Missing means that the path does not exist, which is normal before the first write. Refused
// covers whatever else keeps the file from being used.
enum class ReadResult { Ok, Missing, Refused };

bool MakePrivateFolder(const std::filesystem::path& folder) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    // An error from create_directories is not looked at, because chmod fails on a folder that does
    // not exist. The stat then confirms the outcome: mode 0750 & 077 leaves 050 and fails, 0700
    // leaves 0 and passes.
    if (::chmod(folder.c_str(), 0700) != 0) return false;
    struct stat info {};
    return ::stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::geteuid() && (info.st_mode & 077) == 0;
}

// Reads a file only when it is a regular file of this user that nobody else may open.
ReadResult ReadPrivateFile(const std::filesystem::path& path, Bytes& out) {
    // O_NOFOLLOW makes the open fail when the last part of the path is a symbolic link; that error
    // is not ENOENT, so the link counts as refused.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return errno == ENOENT ? ReadResult::Missing : ReadResult::Refused;
    struct stat info {};
    // The checks use the open descriptor, not the path, so they apply to the same file that is
    // read below even if the path is replaced meanwhile.
    const bool trusted = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == ::geteuid() &&
                         (info.st_mode & 077) == 0 && static_cast<std::size_t>(info.st_size) <= kMaxFileSize;
    if (!trusted) {
        ::close(fd);
        return ReadResult::Refused;
    }
    out.resize(static_cast<std::size_t>(info.st_size));
    std::size_t done = 0;
    while (done < out.size()) {
        const ssize_t got = ::read(fd, out.data() + done, out.size() - done);
        if (got < 0 && errno == EINTR) continue;
        // Stops on an error or an early end of file. The count then falls short of the size taken
        // from fstat, and the partial content is refused.
        if (got <= 0) break;
        done += static_cast<std::size_t>(got);
    }
    ::close(fd);
    if (done != out.size()) return ReadResult::Refused;
    return ReadResult::Ok;
}

// Writes through a new 0600 file beside the target, then renames it into place.
bool WritePrivateFile(const std::filesystem::path& path, const Bytes& bytes) {
    unsigned char suffix[8];
    if (RAND_bytes(suffix, sizeof suffix) != 1) return false;
    std::string temporary = path.string() + ".tmp";
    for (unsigned char b : suffix) temporary += "0123456789abcdef"[b & 0xf];
    // O_EXCL fails if the name is already there, so an existing file is never written into. The
    // mode is given at creation, so the file is at no moment open to others.
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    std::size_t done = 0;
    bool ok = true;
    while (ok && done < bytes.size()) {
        const ssize_t wrote = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (wrote < 0 && errno == EINTR) continue;
        // A write of zero bytes counts as a failure; otherwise the loop could go round without
        // progress.
        ok = wrote > 0;
        if (ok) done += static_cast<std::size_t>(wrote);
    }
    // The content is flushed before the rename, so that the final name is not given to data still
    // waiting to be written.
    ok = ok && ::fsync(fd) == 0;
    // close stands on the left so that it runs even after a failure; with the operands swapped, a
    // failed write would leak the descriptor.
    ok = ::close(fd) == 0 && ok;
    // Both names are in the same folder, so the rename replaces the target in one step: a reader
    // finds the whole old file or the whole new one.
    ok = ok && ::rename(temporary.c_str(), path.c_str()) == 0;
    if (!ok) ::unlink(temporary.c_str());
    return ok;
}

// Removes the temporaries a write killed before its rename left beside `target`: regular
// files named as WritePrivateFile names them. Only one store writes these files.
void RemoveStaleTemporaries(const std::filesystem::path& target) {
    const std::string prefix = target.filename().string() + ".tmp";
    const auto isTemporary = [&](const std::string& name) {
        if (name.size() != prefix.size() + 16 || !name.starts_with(prefix)) return false;
        return std::all_of(name.begin() + static_cast<std::ptrdiff_t>(prefix.size()), name.end(),
                           [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
    };
    std::error_code ec;
    for (std::filesystem::directory_iterator it(target.parent_path(), ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code ignored;
        if (isTemporary(it->path().filename().string()) && it->symlink_status(ignored).type() == std::filesystem::file_type::regular)
            std::filesystem::remove(it->path(), ignored);
    }
}

struct CipherDeleter {
    void operator()(EVP_CIPHER_CTX* context) const { EVP_CIPHER_CTX_free(context); }
};

// Builds header, nonce, ciphertext and tag in one buffer. GCM ciphertext is as long as its
// plaintext, so 20 bytes of plaintext give 5 + 12 + 20 + 16 = 53 bytes, with the ciphertext at
// offset 17 and the tag at 37. On false the buffer may be half filled and must not be written.
bool Encrypt(const Bytes& key, const Bytes& plain, Bytes& file) {
    unsigned char nonce[kNonceSize];
    if (RAND_bytes(nonce, sizeof nonce) != 1) return false;
    std::unique_ptr<EVP_CIPHER_CTX, CipherDeleter> context(EVP_CIPHER_CTX_new());
    int length = 0;
    file.assign(std::begin(kMagic), std::end(kMagic));
    file.insert(file.end(), nonce, nonce + kNonceSize);
    const std::size_t cipherAt = file.size();
    file.resize(cipherAt + plain.size() + kTagSize);
    // The order matters: the nonce length is set before the key and nonce are given, the header
    // goes in as authenticated data (null output) before the plaintext, and the tag can be fetched
    // only after the final step.
    const bool ok = context && EVP_EncryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1 &&
                    EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_IVLEN, static_cast<int>(kNonceSize), nullptr) == 1 &&
                    EVP_EncryptInit_ex(context.get(), nullptr, nullptr, key.data(), nonce) == 1 &&
                    EVP_EncryptUpdate(context.get(), nullptr, &length, kMagic, sizeof kMagic) == 1 &&
                    EVP_EncryptUpdate(context.get(), file.data() + cipherAt, &length, plain.data(), static_cast<int>(plain.size())) == 1 &&
                    EVP_EncryptFinal_ex(context.get(), file.data() + cipherAt + length, &length) == 1 &&
                    EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_GET_TAG, static_cast<int>(kTagSize),
                                        file.data() + cipherAt + plain.size()) == 1;
    return ok;
}

bool Decrypt(const Bytes& key, const Bytes& file, Bytes& plain) {
    // The shortest valid file has 5 + 12 + 16 = 33 bytes and an empty ciphertext. The size test
    // also keeps the unsigned subtraction for cipherSize from wrapping around.
    if (file.size() < sizeof kMagic + kNonceSize + kTagSize || !std::equal(std::begin(kMagic), std::end(kMagic), file.begin()))
        return false;
    const unsigned char* nonce = file.data() + sizeof kMagic;
    const unsigned char* cipher = nonce + kNonceSize;
    const std::size_t cipherSize = file.size() - sizeof kMagic - kNonceSize - kTagSize;
    Bytes tag(cipher + cipherSize, cipher + cipherSize + kTagSize);
    std::unique_ptr<EVP_CIPHER_CTX, CipherDeleter> context(EVP_CIPHER_CTX_new());
    plain.resize(cipherSize);
    int length = 0;
    // The bytes in plain are unverified until the final call has checked the tag, so a caller may
    // use them only when this returns true. A wrong key, or a changed header, nonce, ciphertext or
    // tag, makes that call fail.
    return context && EVP_DecryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1 &&
           EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_IVLEN, static_cast<int>(kNonceSize), nullptr) == 1 &&
           EVP_DecryptInit_ex(context.get(), nullptr, nullptr, key.data(), nonce) == 1 &&
           EVP_DecryptUpdate(context.get(), nullptr, &length, kMagic, sizeof kMagic) == 1 &&
           EVP_DecryptUpdate(context.get(), plain.data(), &length, cipher, static_cast<int>(cipherSize)) == 1 &&
           EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_TAG, static_cast<int>(kTagSize), tag.data()) == 1 &&
           EVP_DecryptFinal_ex(context.get(), plain.data() + length, &length) == 1;
}

}  // namespace

EncryptedFileCredentialStore::EncryptedFileCredentialStore(std::filesystem::path dataFolder, std::filesystem::path keyFolder)
    : dataFolder_(std::move(dataFolder)), keyFolder_(std::move(keyFolder)) {
    // A copy of the secrets that a killed write left behind is never read: it goes.
    RemoveStaleTemporaries(dataFile());
    RemoveStaleTemporaries(keyFile());
}

// Returns the existing key if it is readable and exactly 32 bytes long. Otherwise, with create
// set, it writes a new random key over whatever is there; data sealed under the old key can then
// no longer be decrypted.
std::optional<std::vector<unsigned char>> EncryptedFileCredentialStore::ReadKey(bool create) {
    Bytes key;
    const ReadResult read = ReadPrivateFile(keyFile(), key);
    if (read == ReadResult::Ok && key.size() == kKeySize) return key;
    // Also reached when the file was read but has the wrong length. A missing key is not worth a
    // warning, since none exists before the first write.
    if (read != ReadResult::Missing)
        engine::Debug::LogWarning("The credential key at " + keyFile().string() + " is not private or damaged; it is not used");
    // Loading passes false: a new key could not open a file that was sealed under another one.
    if (!create) return std::nullopt;
    if (!MakePrivateFolder(keyFolder_)) {
        engine::Debug::LogError("The credential key folder " + keyFolder_.string() + " cannot be made private");
        return std::nullopt;
    }
    key.assign(kKeySize, 0);
    if (RAND_bytes(key.data(), static_cast<int>(key.size())) != 1 || !WritePrivateFile(keyFile(), key)) {
        engine::Debug::LogError("The credential key cannot be written to " + keyFile().string());
        return std::nullopt;
    }
    return key;
}

// Leaves values empty unless it returns Loaded. A data file without a usable key counts as
// Refused, not Missing, so that Set and Delete move it out of the way.
EncryptedFileCredentialStore::LoadState EncryptedFileCredentialStore::Load(std::map<std::string, std::string>& values) {
    values.clear();
    Bytes file;
    const ReadResult read = ReadPrivateFile(dataFile(), file);
    if (read == ReadResult::Missing) return LoadState::Missing;
    if (read == ReadResult::Refused) {
        engine::Debug::LogWarning("The credential file " + dataFile().string() + " is open to other users or not a private file; it is not used");
        return LoadState::Refused;
    }
    const auto key = ReadKey(false);
    Wiped plain;
    if (!key || !Decrypt(*key, file, plain.bytes)) {
        engine::Debug::LogWarning("The credential file " + dataFile().string() + " is damaged or was made by another installation; it is not used");
        return LoadState::Refused;
    }
    try {
        const auto json = nlohmann::json::parse(plain.bytes.begin(), plain.bytes.end());
        for (const auto& [name, value] : json.items()) values[name] = value.get<std::string>();
    } catch (const std::exception&) {
        // Drops the entries copied before the failure: with {"a":"x","b":5}, "a" is already in the
        // map when the number under "b" throws.
        values.clear();
        engine::Debug::LogWarning("The credential file " + dataFile().string() + " holds no credentials; it is not used");
        return LoadState::Refused;
    }
    return LoadState::Loaded;
}

// Writes the complete map, not a change to it, so callers must pass every value that is to
// survive.
bool EncryptedFileCredentialStore::Store(const std::map<std::string, std::string>& values) {
    if (!MakePrivateFolder(dataFolder_)) {
        engine::Debug::LogError("The credential folder " + dataFolder_.string() + " cannot be made private");
        return false;
    }
    // Unlike Load, a write may create the key, which is how the first Set on a new installation
    // gets one.
    const auto key = ReadKey(true);
    if (!key) return false;
    nlohmann::json json = nlohmann::json::object();
    for (const auto& [name, value] : values) json[name] = value;
    Wiped plain;
    const std::string text = json.dump();
    plain.bytes.assign(text.begin(), text.end());
    Bytes file;
    if (!Encrypt(*key, plain.bytes, file) || !WritePrivateFile(dataFile(), file)) {
        engine::Debug::LogError("The credential file " + dataFile().string() + " cannot be written");
        return false;
    }
    return true;
}

// Missing file, refused file and unknown name all give the same empty answer; only the log tells a
// refusal apart.
std::optional<std::string> EncryptedFileCredentialStore::Get(const std::string& name) {
    std::lock_guard lock(mutex_);
    std::map<std::string, std::string> values;
    if (Load(values) != LoadState::Loaded) return std::nullopt;
    const auto it = values.find(name);
    if (it == values.end()) return std::nullopt;
    return it->second;
}

// After a missing or refused file the map is empty, so the new file holds just this one value.
bool EncryptedFileCredentialStore::Set(const std::string& name, const std::string& value) {
    std::lock_guard lock(mutex_);
    std::map<std::string, std::string> values;
    if (Load(values) == LoadState::Refused) {
        // Kept for inspection, never read again; a fresh file takes its place.
        std::error_code ec;
        std::filesystem::rename(dataFile(), dataFile().string() + ".rejected", ec);
        // If the file cannot be renamed, it is removed instead. The result is not checked, because
        // Store replaces the file anyway and reports its own failure.
        if (ec) std::filesystem::remove(dataFile(), ec);
    }
    values[name] = value;
    return Store(values);
}

bool EncryptedFileCredentialStore::Delete(const std::string& name) {
    std::lock_guard lock(mutex_);
    std::map<std::string, std::string> values;
    switch (Load(values)) {
        case LoadState::Missing: return true;
        case LoadState::Refused: {
            std::error_code ec;
            std::filesystem::rename(dataFile(), dataFile().string() + ".rejected", ec);
            // Setting the refused file aside takes every name with it, so the deletion has
            // succeeded once the file is renamed or removed.
            return !ec || std::filesystem::remove(dataFile(), ec);
        }
        case LoadState::Loaded: break;
    }
    // An unknown name needs no rewrite. Removing the last name still stores an empty JSON object,
    // so the file itself stays.
    if (values.erase(name) == 0) return true;
    return Store(values);
}

}  // namespace credentials
