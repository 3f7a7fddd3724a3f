/*
 * Exercises the hotfix host in two halves: the metadata load, which reads a JSON list of names and
 * then fetches one image per name, and the host state, which records a code module, answers
 * questions by type name and invokes module methods. The metadata tests swap the text asset loader
 * for an in-memory map: a test fills the map, runs the load to its end and checks the requested
 * addresses, the callback counts and the telemetry events. The state tests use the signed sample
 * module and read its journal to see which calls arrived.
 */
#include "foundation/hotfix/HotUpdateManager.h"

#include <gtest/gtest.h>

#include <map>
#include <stdexcept>

#include "foundation/ReportingHooks.h"
#include "foundation/hotfix/ModuleTestSupport.h"
#include "platform/core/Wait.h"
#include "platform/module/ModuleLoadError.h"

namespace {

using Project::HotUpdateManager;

using Project::ReportingHooks;

struct TelemetryEvent {
    std::string Name;
    ReportingHooks::Properties Properties;
};

// The good form needs the explicit length of 12, because the literal holds zero bytes that would
// otherwise end the string early. The other form lacks that header, which the load reports as
// BAD_IMAGE.
std::string Image(bool good) { return good ? std::string("BGAOTIMG\x01\0\0\0", 12) + "data" : "garbage!garbage!"; }

// A content table served through the text asset loader; every load waits for a later frame,
// and the loads are recorded in order with the most that ran at once.
class MetadataTest : public moduletest::HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        ReportingHooks::SetPlayerIdSource([] { return std::string("player-1"); });
        ReportingHooks::SetTelemetrySink([this](const std::string& name, const ReportingHooks::Properties& properties) {
            events.push_back({name, properties});
        });
        HotUpdateManager::SetTextAssetLoader([this](std::string address) { return Load(std::move(address)); });
    }
    // The sink and the loader capture this fixture, so both must be gone before it is destroyed.
    // The sink is cleared here, the loader by the base TearDown.
    void TearDown() override {
        ReportingHooks::SetTelemetrySink({});
        ReportingHooks::SetPlayerIdSource({});
        HostTest::TearDown();
    }

    // The address is taken by value so that it lives in the coroutine across the suspension. It is
    // recorded before the wait, so requested keeps the order of the calls, not of their
    // completion. Two loads in flight together would raise mostRunning to 2.
    engine::Task<std::string> Load(std::string address) {
        requested.push_back(address);
        ++running;
        mostRunning = std::max(mostRunning, running);
        co_await engine::NextFrame{};
        --running;
        auto it = content.find(address);
        if (it == content.end()) throw std::runtime_error("no asset at " + address);
        co_return it->second;
    }

    // Runs the load to its end and counts the callbacks.
    void RunLoad() {
        auto task = HotUpdateManager::Instance()->LoadMetadataForAOTAssembly(
            [this] { ++loaded; }, [this](std::exception_ptr error) {
                ++failed;
                lastError = error;
            });
        // A fatal failure here leaves only RunLoad; the calling test body carries on.
        ASSERT_TRUE(engine::RunUntilComplete(task));
        // The sum rejects both no callback and two callbacks. The counters live as long as the
        // fixture, so a test that loads more than once must reset them.
        EXPECT_EQ(loaded + failed, 1) << "exactly one callback";
    }

    std::map<std::string, std::string> content;
    std::vector<std::string> requested;
    int running = 0;
    int mostRunning = 0;
    int loaded = 0;
    int failed = 0;
    std::exception_ptr lastError;
    std::vector<TelemetryEvent> events;
};

constexpr const char* kList = "hotfix/strippedaot/aotdlllist.json";

TEST_F(MetadataTest, EmptyListCallsOnLoadedAtOnce) {
    content[kList] = "[]";
    RunLoad();
    EXPECT_EQ(loaded, 1);
    EXPECT_EQ(requested, std::vector<std::string>{kList});
    EXPECT_TRUE(events.empty());
}

TEST_F(MetadataTest, RefusedImageSendsOneEventAndLoadingGoesOn) {
    content[kList] = R"(["A", "B", "C"])";
    content["hotfix/strippedaot/a.bytes"] = Image(true);
    // B is found but refused. That goes to telemetry and not to the error callback, so C is still
    // requested and the load ends as loaded.
    content["hotfix/strippedaot/b.bytes"] = Image(false);
    content["hotfix/strippedaot/c.bytes"] = Image(true);
    RunLoad();
    EXPECT_EQ(loaded, 1);
    EXPECT_EQ(requested, (std::vector<std::string>{kList, "hotfix/strippedaot/a.bytes", "hotfix/strippedaot/b.bytes",
                                                   "hotfix/strippedaot/c.bytes"}));
    EXPECT_EQ(mostRunning, 1) << "images are loaded one after the other";
    ASSERT_EQ(events.size(), 1u);
    const auto& event = events[0];
    EXPECT_EQ(event.Name, "LoadMetadataForAOTAssembly Error");
    EXPECT_EQ(event.Properties.at("UserId"), "player-1");
    EXPECT_EQ(event.Properties.at("Message"), "BAD_IMAGE");
}

TEST_F(MetadataTest, MissingImageFailsOnceAndStops) {
    content[kList] = R"(["first", "Second", "third"])";
    content["hotfix/strippedaot/first.bytes"] = Image(true);
    content["hotfix/strippedaot/third.bytes"] = Image(true);
    RunLoad();
    EXPECT_EQ(failed, 1);
    EXPECT_EQ(loaded, 0);
    EXPECT_EQ(requested.back(), "hotfix/strippedaot/second.bytes");
    // The list, first and second make three requests. Unlike a refused image, an image that cannot
    // be fetched ends the load, and the loader's own exception reaches the callback.
    EXPECT_EQ(requested.size(), 3u) << "the third image is never loaded";
    ASSERT_TRUE(lastError);
    EXPECT_THROW(std::rethrow_exception(lastError), std::runtime_error);
}

TEST_F(MetadataTest, NamesAreLoadedFromLowerCasedAddresses) {
    // Only the case changes; the dot in System.Core stays. The map is case-sensitive, so an
    // address in the original case would throw and fail the load.
    content[kList] = R"(["System.Core", "MSCORLIB"])";
    content["hotfix/strippedaot/system.core.bytes"] = Image(true);
    content["hotfix/strippedaot/mscorlib.bytes"] = Image(true);
    RunLoad();
    EXPECT_EQ(loaded, 1);
    EXPECT_TRUE(events.empty());
}

TEST_F(MetadataTest, ListThatIsNoArrayOfStringsFailsOnce) {
    // In the second text the first entry is a valid name, yet it is not fetched: the whole list is
    // checked before the first image load.
    for (const char* text : {"{\"a\": 1}", "[\"a\", 2]", "not json", "\"a\"", ""}) {
        SCOPED_TRACE(text);
        content[kList] = text;
        requested.clear();
        loaded = failed = 0;
        RunLoad();
        EXPECT_EQ(failed, 1);
        EXPECT_EQ(requested.size(), 1u) << "no image is loaded";
    }
}

TEST_F(MetadataTest, MissingListFailsOnce) {
    RunLoad();
    EXPECT_EQ(failed, 1);
}

class HostStateTest : public moduletest::HostTest {};

TEST_F(HostStateTest, RecordsTheModuleAndItsTypeNames) {
    int loaded = 0;
    HotUpdateManager::Instance()->LoadHotfixAssembly(moduletest::SampleModuleBytes(), [&] { ++loaded; });
    EXPECT_EQ(loaded, 1);
    ASSERT_TRUE(HotUpdateManager::IsHotfixReady());
    EXPECT_EQ(HotUpdateManager::HotfixAssemblyFullName(), "Hotfix, Version=1.0.0.0");
    // These pointers are read again after Release, so the test relies on the type records
    // outliving the host's use of the module.
    const auto types = HotUpdateManager::GetSystemTypes();
    ASSERT_EQ(types.size(), 4u);  // driver, sheet receiver, two adaptors
    for (const engine::TypeInfo* type : types) EXPECT_TRUE(HotUpdateManager::ContainsType(type->fullName)) << type->fullName;
    EXPECT_FALSE(HotUpdateManager::ContainsType("Project.CommonBehaviour"));
    EXPECT_FALSE(HotUpdateManager::ContainsType("morvant.lifecycle.hotfixdriver")) << "ordinal match";

    HotUpdateManager::Instance()->Release();
    EXPECT_FALSE(HotUpdateManager::IsHotfixReady());
    EXPECT_EQ(HotUpdateManager::HotfixAssemblyFullName(), "");
    for (const engine::TypeInfo* type : types) EXPECT_FALSE(HotUpdateManager::ContainsType(type->fullName));
}

TEST_F(HostStateTest, RefusedModuleKeepsTheModuleInUse) {
    UseSampleModule();
    const auto inUse = HotUpdateManager::HotfixAssembly();
    auto bytes = moduletest::SampleModuleBytes();
    // The bytes are a copy, so the shared sample stays intact. One changed bit is enough for a
    // refusal, which leaves before the callback and before the host changes its record.
    bytes[bytes.size() / 3] ^= 0x40;
    bool called = false;
    EXPECT_THROW(HotUpdateManager::Instance()->LoadHotfixAssembly(bytes, [&] { called = true; }), engine::ModuleLoadError);
    EXPECT_FALSE(called);
    EXPECT_EQ(HotUpdateManager::HotfixAssembly(), inUse);
    EXPECT_TRUE(HotUpdateManager::ContainsType("Morvant.LifeCycle.HotfixDriver"));
}

TEST_F(HostStateTest, AdoptsALoadedHotfixModule) {
    UseSampleModule();
    // Release only clears the host's record. The module stays loaded in the process, so the next
    // call finds it without being given bytes.
    HotUpdateManager::Instance()->Release();
    int loaded = 0;
    HotUpdateManager::Instance()->LoadHotfixAssemblyFromCurrentDomain([&] { ++loaded; });
    EXPECT_EQ(loaded, 1);
    EXPECT_TRUE(HotUpdateManager::ContainsType("Project.Sheet.parameter"));
}

TEST_F(HostStateTest, InvokeCallsModuleMethodsOnly) {
    const engine::Value sheet = engine::Value::FromObject(std::make_shared<int>(1));
    EXPECT_TRUE(HotUpdateManager::Invoke("Project.Sheet.parameter", "SetSheet", {}, std::span(&sheet, 1)).IsAbsent());
    UseSampleModule();
    EXPECT_TRUE(HotUpdateManager::Invoke("Project.Sheet.parameter", "SetSheet", {}, std::span(&sheet, 1)).IsAbsent());
    EXPECT_TRUE(HotUpdateManager::Invoke("Project.Sheet.parameter", "NoSuchMethod", {}, {}).IsAbsent());
    EXPECT_TRUE(HotUpdateManager::Invoke("Project.CommonBehaviour", "SetSheet", {}, {}).IsAbsent());
    // SetSheet itself returns an absent value, just as a miss does, so the results cannot tell
    // them apart. The journal can: one entry for the three tries made since UseSampleModule
    // cleared it.
    EXPECT_EQ(moduletest::Journal(), std::vector<std::string>{"SetSheet(sheet)"});
}

}  // namespace
