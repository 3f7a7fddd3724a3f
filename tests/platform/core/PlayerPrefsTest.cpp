#include "platform/core/PlayerPrefs.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "platform/core/Debug.h"
#include "support/TempFolder.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

class PlayerPrefsTest : public ::testing::Test {
protected:
    void SetUp() override {
        path = (folder / "nested" / PlayerPrefs::kFileName).string();
        ASSERT_TRUE(PlayerPrefs::Open(path));  // creates the missing folders
    }
    void TearDown() override { PlayerPrefs::Close(); }
    LogCapture log;
    testsupport::TempFolder folder{"playerprefs-test"};
    std::string path;
};

TEST_F(PlayerPrefsTest, ValuesRoundTripAndSurviveReopening) {
    EXPECT_EQ(PlayerPrefs::GetInt("missing", 7), 7);
    EXPECT_EQ(PlayerPrefs::GetFloat("missing", 1.5f), 1.5f);
    EXPECT_EQ(PlayerPrefs::GetString("missing", "none"), "none");
    EXPECT_FALSE(PlayerPrefs::HasKey("missing"));

    PlayerPrefs::SetInt("bundle_curResourceVersion", 1);
    PlayerPrefs::SetInt("min", std::numeric_limits<int>::min());
    PlayerPrefs::SetFloat("volume", 0.1f);
    PlayerPrefs::SetString("CACHED_CDN", "https://cdn.example/content");
    PlayerPrefs::SetString("empty", "");
    PlayerPrefs::Save();
    PlayerPrefs::Close();
    ASSERT_TRUE(PlayerPrefs::Open(path));

    EXPECT_EQ(PlayerPrefs::GetInt("bundle_curResourceVersion"), 1);
    EXPECT_EQ(PlayerPrefs::GetInt("min"), std::numeric_limits<int>::min());
    EXPECT_EQ(PlayerPrefs::GetFloat("volume"), 0.1f);  // exactly the float written
    EXPECT_EQ(PlayerPrefs::GetString("CACHED_CDN"), "https://cdn.example/content");
    EXPECT_EQ(PlayerPrefs::GetString("empty", "default"), "");
    EXPECT_TRUE(PlayerPrefs::HasKey("empty"));
}

TEST_F(PlayerPrefsTest, AKeyHoldsOneKindAndOtherKindsReadAsDefault) {
    PlayerPrefs::SetInt("i", 3);
    PlayerPrefs::SetFloat("f", 2.0f);
    PlayerPrefs::SetString("s", "4");
    EXPECT_EQ(PlayerPrefs::GetFloat("i", -1.0f), -1.0f);
    EXPECT_EQ(PlayerPrefs::GetString("i", "d"), "d");
    EXPECT_EQ(PlayerPrefs::GetInt("f", -1), -1);
    EXPECT_EQ(PlayerPrefs::GetString("f", "d"), "d");
    EXPECT_EQ(PlayerPrefs::GetInt("s", -1), -1);
    EXPECT_EQ(PlayerPrefs::GetFloat("s", -1.0f), -1.0f);

    PlayerPrefs::SetString("i", "now text");  // a new kind replaces the old value
    EXPECT_EQ(PlayerPrefs::GetInt("i", -1), -1);
    EXPECT_EQ(PlayerPrefs::GetString("i"), "now text");
}

TEST_F(PlayerPrefsTest, KeysAndValuesAreStoredVerbatim) {
    const std::vector<std::string> texts = {
        "x'); DROP TABLE prefs; --", "quote\"s and 'apostrophes'", "", "ключ ✓",
        std::string("nul\0inside", 10), "%_*?",
    };
    for (const auto& key : texts) PlayerPrefs::SetString(key, key + "|value");
    PlayerPrefs::Close();
    ASSERT_TRUE(PlayerPrefs::Open(path));
    for (const auto& key : texts) EXPECT_EQ(PlayerPrefs::GetString(key, "lost"), key + "|value");
    EXPECT_FALSE(PlayerPrefs::HasKey("nul"));  // no cut at the NUL
    EXPECT_FALSE(PlayerPrefs::HasKey("%"));    // no pattern matching on keys
}

TEST_F(PlayerPrefsTest, SpecialFloatsRoundTrip) {
    PlayerPrefs::SetFloat("nan", std::numeric_limits<float>::quiet_NaN());
    PlayerPrefs::SetFloat("inf", -std::numeric_limits<float>::infinity());
    PlayerPrefs::SetFloat("tiny", std::numeric_limits<float>::denorm_min());
    EXPECT_TRUE(std::isnan(PlayerPrefs::GetFloat("nan", 1.0f)));
    EXPECT_EQ(PlayerPrefs::GetFloat("inf"), -std::numeric_limits<float>::infinity());
    EXPECT_EQ(PlayerPrefs::GetFloat("tiny"), std::numeric_limits<float>::denorm_min());
}

TEST_F(PlayerPrefsTest, DeleteKeyAndDeleteAll) {
    PlayerPrefs::SetInt("a", 1);
    PlayerPrefs::SetInt("b", 2);
    PlayerPrefs::DeleteKey("a");
    PlayerPrefs::DeleteKey("never there");
    EXPECT_FALSE(PlayerPrefs::HasKey("a"));
    EXPECT_EQ(PlayerPrefs::GetInt("b"), 2);
    PlayerPrefs::DeleteAll();
    EXPECT_FALSE(PlayerPrefs::HasKey("b"));
    EXPECT_EQ(log.Count(LogType::Error), 0u);
}

TEST_F(PlayerPrefsTest, ADamagedFileIsSetAsideAndANewOneTakesItsPlace) {
    // A preferences file with values, then damaged three ways.
    const auto written = [&](const std::string& file) {
        EXPECT_TRUE(PlayerPrefs::Open(file));
        for (int i = 0; i < 200; ++i) PlayerPrefs::SetString("key" + std::to_string(i), std::string(100, 'v'));
        PlayerPrefs::Save();
        PlayerPrefs::Close();
        EXPECT_TRUE(fs::file_size(file) > 8192) << file;
    };
    struct Case {
        const char* what;
        std::function<void(const std::string&)> damage;
    };
    const Case cases[] = {
        {"garbage", [](const std::string& file) { std::ofstream(file, std::ios::binary | std::ios::trunc) << std::string(4096, 'x'); }},
        {"truncated", [](const std::string& file) { fs::resize_file(file, 1000); }},
        {"pages overwritten", [](const std::string& file) {
             std::fstream out(file, std::ios::binary | std::ios::in | std::ios::out);
             out.seekp(4096);
             out << std::string(4096, '\xA5');
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string file = (folder / (std::string(c.what) + ".sqlite")).string();
        written(file);
        c.damage(file);
        std::stringstream damaged;
        damaged << std::ifstream(file, std::ios::binary).rdbuf();
        log.Clear();

        ASSERT_TRUE(PlayerPrefs::Open(file));
        const auto lines = log.Lines();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].type, LogType::Warning);
        EXPECT_NE(lines[0].text.find("\"" + file + "\" is damaged; it is kept as \"" + file + ".damaged\""), std::string::npos)
            << lines[0].text;
        // The damaged bytes are kept beside the new file.
        std::stringstream kept;
        kept << std::ifstream(file + ".damaged", std::ios::binary).rdbuf();
        EXPECT_EQ(kept.str(), damaged.str());

        // Writes go to the new file and survive the next run.
        EXPECT_EQ(PlayerPrefs::GetInt("a", 5), 5);
        PlayerPrefs::SetInt("a", 1);
        PlayerPrefs::Close();
        log.Clear();
        ASSERT_TRUE(PlayerPrefs::Open(file));
        EXPECT_EQ(PlayerPrefs::GetInt("a", 5), 1);
        EXPECT_TRUE(log.Lines().empty());
        PlayerPrefs::Close();
    }
}

TEST_F(PlayerPrefsTest, TheDefaultFileIsInTheDefaultFolder) {
    PlayerPrefs::Close();
    PlayerPrefs::SetDefaultFolder((folder / "data").string());
    EXPECT_EQ(PlayerPrefs::Path(), (folder / "data" / "playerprefs.sqlite").string());
    PlayerPrefs::SetInt("lazy", 9);  // the first use opens the default file
    EXPECT_TRUE(fs::exists(folder / "data" / "playerprefs.sqlite"));
    EXPECT_EQ(PlayerPrefs::GetInt("lazy"), 9);
    PlayerPrefs::Close();
    PlayerPrefs::SetDefaultFolder("");
}

TEST_F(PlayerPrefsTest, ConcurrentWritersLoseNothing) {
    std::vector<std::thread> writers;
    for (int t = 0; t < 4; ++t) {
        writers.emplace_back([t] {
            for (int i = 0; i < 50; ++i) PlayerPrefs::SetInt(std::to_string(t) + ":" + std::to_string(i), i);
        });
    }
    for (auto& w : writers) w.join();
    for (int t = 0; t < 4; ++t) {
        for (int i = 0; i < 50; ++i) EXPECT_EQ(PlayerPrefs::GetInt(std::to_string(t) + ":" + std::to_string(i), -1), i);
    }
}

}  // namespace
}  // namespace engine
