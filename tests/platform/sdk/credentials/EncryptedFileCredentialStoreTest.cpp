/*
 * Exercises the encrypted credential store on real files in a temporary folder, with data and key
 * in separate directories. The tests write through one store object, then damage, expose or litter
 * the files directly and look at what the store returns, logs and leaves on disk. The common rule
 * is that a file which fails its checks reads as no credential, and that the next Set works again.
 */
#include "platform/sdk/credentials/EncryptedFileCredentialStore.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

#include "platform/core/Debug.h"

using credentials::EncryptedFileCredentialStore;

namespace {

// Binary mode keeps the encrypted bytes unchanged. A file that can't be opened gives an empty
// string.
std::string ReadAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

mode_t ModeOf(const std::filesystem::path& path) {
    struct stat info {};
    ::stat(path.c_str(), &info);
    // The mask drops the file type bits, so a regular file's 0100600 compares as 0600.
    return info.st_mode & 0777;
}

}  // namespace

class EncryptedFileCredentialStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test name keep parallel runs and neighbouring tests out of each
        // other's folders.
        root_ = std::filesystem::temp_directory_path() /
                ("credentials-" + std::to_string(::getpid()) + "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(root_);
    }
    void TearDown() override { std::filesystem::remove_all(root_); }
    // Returns a new object over the same folders at each call, so a value read through it has to
    // come from disk.
    EncryptedFileCredentialStore Store() { return EncryptedFileCredentialStore(root_ / "data", root_ / "keys"); }
    std::filesystem::path root_;
    engine::LogCapture log;
};

TEST_F(EncryptedFileCredentialStoreTest, KeepsSecretsEncryptedInPrivateFiles) {
    auto store = Store();
    // With no file written yet, a read gives an empty optional.
    EXPECT_FALSE(store.Get("GUEST_ID"));
    ASSERT_TRUE(store.Set("GUEST_ID", "0f8e0c2a-guest-secret"));
    ASSERT_TRUE(store.Set("FACEBOOK_ID", "token-value"));
    EXPECT_EQ(Store().Get("GUEST_ID"), "0f8e0c2a-guest-secret");  // a new store object reads the same file
    EXPECT_EQ(ModeOf(store.dataFile()), 0600u);
    EXPECT_EQ(ModeOf(store.keyFile()), 0600u);
    EXPECT_EQ(ModeOf(root_ / "data"), 0700u);
    EXPECT_EQ(ReadAll(store.dataFile()).find("guest-secret"), std::string::npos);
    // The names are encrypted along with the values, so the file doesn't even tell which sign-ins
    // are stored.
    EXPECT_EQ(ReadAll(store.dataFile()).find("GUEST_ID"), std::string::npos);
    EXPECT_NE(store.dataFile().parent_path(), store.keyFile().parent_path());
    ASSERT_TRUE(store.Delete("GUEST_ID"));
    EXPECT_FALSE(store.Get("GUEST_ID"));
    // Both entries share one data file, so deleting one has to write the other back intact.
    EXPECT_EQ(store.Get("FACEBOOK_ID"), "token-value");
    EXPECT_FALSE(log.Contains("secret"));
    EXPECT_FALSE(log.Contains("token-value"));
}

TEST_F(EncryptedFileCredentialStoreTest, DamagedForeignOrOpenFilesAreRefusedAndReplacedOnTheNextWrite) {
    auto store = Store();
    ASSERT_TRUE(store.Set("GUEST_ID", "first"));
    const auto original = ReadAll(store.dataFile());

    struct Case {
        const char* what;
        std::function<void()> spoil;
    };
    // The flipped byte comes first because its bytes were saved under the first key, and the
    // second case removes that key. In another order the file could be refused for its key instead
    // of its damage.
    const std::vector<Case> cases = {
        {"a flipped byte", [&] {
             std::string bytes = original;
             // Flips the lowest bit of the middle byte: for a file of 100 bytes, that of
             // bytes[50].
             bytes[bytes.size() / 2] ^= 0x01;
             std::ofstream(store.dataFile(), std::ios::binary | std::ios::trunc) << bytes;
         }},
        {"a file of another installation", [&] { std::filesystem::remove(store.keyFile()); }},
        {"a file others may read", [&] { ::chmod(store.dataFile().c_str(), 0644); }},
        {"text instead of a credential file", [&] { std::ofstream(store.dataFile(), std::ios::trunc) << "GUEST_ID=x"; }},
    };
    for (const Case& c : cases) {
        // Gives every case a valid file to spoil, whatever the previous one left behind.
        ASSERT_TRUE(store.Set("GUEST_ID", "first")) << c.what;
        c.spoil();
        EXPECT_FALSE(store.Get("GUEST_ID")) << c.what;
        EXPECT_TRUE(log.Contains(engine::LogType::Warning, "is not used")) << c.what;
        // Without clearing, the warning of one case would satisfy the check of the next.
        log.Clear();
        ASSERT_TRUE(store.Set("GUEST_ID", "again")) << c.what;  // signing in again still works
        EXPECT_EQ(store.Get("GUEST_ID"), "again") << c.what;
        EXPECT_EQ(ModeOf(store.dataFile()), 0600u) << c.what;
        // The refused file is moved aside under this suffix instead of being overwritten.
        EXPECT_TRUE(std::filesystem::exists(store.dataFile().string() + ".rejected")) << c.what;
    }
}

TEST_F(EncryptedFileCredentialStoreTest, AKeyOpenToOthersIsReplaced) {
    auto store = Store();
    ASSERT_TRUE(store.Set("GUEST_ID", "first"));
    const std::string oldKey = ReadAll(store.keyFile());
    ::chmod(store.keyFile().c_str(), 0644);
    // The data file itself is intact, but a key with mode 0644 is no longer accepted, so the value
    // counts as lost.
    EXPECT_FALSE(store.Get("GUEST_ID"));
    ASSERT_TRUE(store.Set("GUEST_ID", "second"));
    // Restoring the mode alone would not pass: the next write has to create different key bytes.
    EXPECT_NE(ReadAll(store.keyFile()), oldKey);
    EXPECT_EQ(ModeOf(store.keyFile()), 0600u);
    EXPECT_EQ(store.Get("GUEST_ID"), "second");
}

TEST_F(EncryptedFileCredentialStoreTest, OpeningTheStoreRemovesTemporariesThatAKilledWriteLeft) {
    // A real write first, so that both folders exist and a valid credential must survive the
    // cleanup.
    ASSERT_TRUE(Store().Set("GUEST_ID", "kept"));
    const auto store = [&] { return std::make_unique<EncryptedFileCredentialStore>(root_ / "data", root_ / "keys"); };
    const std::filesystem::path data = root_ / "data";
    const std::filesystem::path keys = root_ / "keys";
    // What a write killed between its temporary and its rename leaves: a 0600 copy.
    const auto leave = [](const std::filesystem::path& path) {
        std::ofstream(path, std::ios::binary) << "encrypted copy";
        ::chmod(path.c_str(), 0600);
    };
    // Removable names are the store's own file name, then .tmp and sixteen lowercase hex digits.
    const std::filesystem::path stale[] = {data / "credentials.bin.tmp0123456789abcdef", data / "credentials.bin.tmpfedcba9876543210",
                                           keys / "credentials.key.tmp00000000ffffffff"};
    // Names of other files, kept as they are.
    const std::filesystem::path others[] = {data / "credentials.bin.tmp0123", data / "credentials.bin.tmp0123456789ABCDEF",
                                            data / "credentials.bin.rejected", data / "notes.tmp0123456789abcdef",
                                            keys / "credentials.bin.tmp0123456789abcdef.part"};
    for (const auto& path : stale) leave(path);
    for (const auto& path : others) leave(path);

    // Construction alone must do the cleanup; no Get or Set runs before the checks.
    const auto opened = store();
    for (const auto& path : stale) EXPECT_FALSE(std::filesystem::exists(path)) << path;
    for (const auto& path : others) EXPECT_TRUE(std::filesystem::exists(path)) << path;
    EXPECT_EQ(opened->Get("GUEST_ID"), "kept");
    ASSERT_TRUE(opened->Set("GUEST_ID", "again"));
    EXPECT_EQ(store()->Get("GUEST_ID"), "again");
}
