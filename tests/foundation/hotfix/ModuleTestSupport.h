#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "foundation/hotfix/HotUpdateManager.h"
#include "foundation/hotfix/HotfixHelper.h"
#include "platform/core/Application.h"
#include "platform/core/Debug.h"
#include "platform/module/CodeModule.h"
#include "support/Files.h"

namespace moduletest {

inline std::vector<std::uint8_t> ReadBytes(const char* path) {
    std::vector<std::uint8_t> bytes = testsupport::ReadBytes(path);
    EXPECT_FALSE(bytes.empty()) << "missing " << path;
    return bytes;
}

// The sample module signed with the build's key, and signed with another key.
inline const std::vector<std::uint8_t>& SampleModuleBytes() {
    static const std::vector<std::uint8_t> bytes = ReadBytes(BG_SAMPLE_MODULE_BYTES);
    return bytes;
}
inline const std::vector<std::uint8_t>& WrongKeyModuleBytes() {
    static const std::vector<std::uint8_t> bytes = ReadBytes(BG_SAMPLE_MODULE_WRONG_KEY_BYTES);
    return bytes;
}

constexpr const char* kDriverType = "Morvant.LifeCycle.HotfixDriver";

// The journal of the sample module in use (its calls by name, in order).
inline std::vector<std::string> Journal() {
    std::vector<std::string> out;
    const engine::Value list = Project::HotfixHelper::Invoke(kDriverType, "Journal");
    if (const engine::ValueList* items = list.TryList())
        for (const auto& item : *items) out.push_back(item.AsString());
    return out;
}

// Every test starts with an empty engine and an empty host.
class HostTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Application::Reset();
        Project::HotUpdateManager::Instance()->Release();
    }
    void TearDown() override {
        Project::HotUpdateManager::Instance()->Release();
        Project::HotUpdateManager::SetTextAssetLoader({});
        engine::Application::Reset();
    }

    // Puts the sample module in use: loads it the first time, later adopts the loaded copy.
    static void UseSampleModule() {
        auto* host = Project::HotUpdateManager::Instance();
        host->LoadHotfixAssemblyFromCurrentDomain();
        if (!Project::HotUpdateManager::IsHotfixReady()) host->LoadHotfixAssembly(SampleModuleBytes());
        Project::HotfixHelper::Invoke(kDriverType, "ClearJournal");
    }

    engine::LogCapture log;
};

}  // namespace moduletest
