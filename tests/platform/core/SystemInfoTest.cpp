#include "platform/core/SystemInfo.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "CoreTestSupport.h"

using namespace engine;

class SystemInfoTest : public coretest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        folder_ = std::filesystem::temp_directory_path() / ("sysinfo-" + std::to_string(::getpid()));
        std::filesystem::remove_all(folder_);
        Application::SetPersistentDataPath(folder_.string());
    }
    void TearDown() override {
        std::filesystem::remove_all(folder_);
        EngineTest::TearDown();
    }
    std::filesystem::path folder_;
};

TEST_F(SystemInfoTest, UniqueIdentifierIsMadeOnceAndKept) {
    const std::string id = SystemInfo::deviceUniqueIdentifier();
    EXPECT_EQ(id.size(), 32u);
    EXPECT_EQ(id.find_first_not_of("0123456789abcdef"), std::string::npos);
    SystemInfo::Reset();  // a new run reads the stored one
    EXPECT_EQ(SystemInfo::deviceUniqueIdentifier(), id);
}

TEST_F(SystemInfoTest, LanguageAndRegionComeFromTheLocale) {
    const char* saved = std::getenv("LC_ALL");
    const std::string keep = saved ? saved : "";
    struct Case {
        const char* locale;
        SystemLanguage language;
        const char* region;
    };
    for (const Case& c : {Case{"de_AT.UTF-8", SystemLanguage::German, "AT"}, Case{"zh_TW", SystemLanguage::ChineseTraditional, "TW"},
                          Case{"zh_CN.UTF-8", SystemLanguage::ChineseSimplified, "CN"}, Case{"C", SystemLanguage::English, "US"},
                          Case{"xx_YY", SystemLanguage::Unknown, "YY"}}) {
        ::setenv("LC_ALL", c.locale, 1);
        SystemInfo::Reset();
        EXPECT_EQ(SystemInfo::systemLanguage(), c.language) << c.locale;
        EXPECT_EQ(SystemInfo::regionCode(), c.region) << c.locale;
    }
    if (saved) ::setenv("LC_ALL", keep.c_str(), 1);
    else ::unsetenv("LC_ALL");
    EXPECT_STREQ(SystemInfo::Name(SystemLanguage::ChineseTraditional), "ChineseTraditional");
    EXPECT_STREQ(SystemInfo::Name(OperatingSystemFamily::Linux), "Linux");
    EXPECT_STREQ(SystemInfo::Name(DeviceType::Handheld), "Handheld");
}

TEST_F(SystemInfoTest, SettingsReplaceWhatTheMachineReports) {
    EXPECT_GT(SystemInfo::systemMemorySize(), 0);
    EXPECT_FALSE(SystemInfo::machineName().empty());
    EXPECT_FALSE(SystemInfo::timeZoneName().empty());
    SystemInfo::SetDeviceModel("SM-G991B");
    SystemInfo::SetTimeZoneName("Asia/Tokyo");
    SystemInfo::SetDeviceType(DeviceType::Handheld);
    EXPECT_EQ(SystemInfo::deviceModel(), "SM-G991B");
    EXPECT_EQ(SystemInfo::timeZoneName(), "Asia/Tokyo");
    EXPECT_EQ(SystemInfo::deviceType(), DeviceType::Handheld);
}
