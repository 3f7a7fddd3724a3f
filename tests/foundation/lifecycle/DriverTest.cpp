/*
 * Checks that a launch leaves one driver object in the persistent scene, which forwards engine
 * callbacks by method name to a driver type from the hotfix module or from the built-in registry.
 * A test launches, steps frames or sends pause, focus and quit, and compares the recorded calls,
 * read from the module's journal or from a static list. A new launch replaces the running driver,
 * while refused module bytes leave it as it was.
 */
#include "foundation/lifecycle/Driver.h"

#include <gtest/gtest.h>

#include "foundation/hotfix/ModuleTestSupport.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/core/TypeRegistry.h"
#include "platform/module/ModuleLoadError.h"

namespace {

using Morvant::LifeCycle::Driver;

// A built-in driver type without OnFixedStep.
struct BuiltInDriver {
    // Created on first use and shared by the registered lambdas, which capture nothing. It
    // outlives a test, so it must be cleared before calls are compared.
    static std::vector<std::string>& Calls() {
        static std::vector<std::string> calls;
        return calls;
    }
    static engine::Value Note(std::string call) {
        Calls().push_back(std::move(call));
        return {};
    }
    static void Reflect(engine::TypeBuilder<BuiltInDriver>& type) {
        // The same name as the module's driver type, so a built-in launch finds this one.
        type.Name("Morvant.LifeCycle.HotfixDriver")
            .StaticMethod("OnFrame", [](auto) { return Note("OnFrame"); })
            .StaticMethod("OnPause", [](auto args) { return Note(args[0].AsBool() ? "OnPause(true)" : "OnPause(false)"); })
            .StaticMethod("Dispose", [](auto) { return Note("Dispose"); });
    }
};

int DriverObjects() {
    int count = 0;
    for (engine::GameObject* root : engine::SceneManager::persistentScene()->GetRootGameObjects())
        if (root->name() == "_MorvantDriver") ++count;
    return count;
}

// One fixed delta per frame gives exactly one OnFixedStep before each OnFrame, which the expected
// lists depend on.
void Frame() { engine::Application::RunFrame(engine::Time::fixedDeltaTime()); }

class DriverTest : public moduletest::HostTest {};

TEST_F(DriverTest, HotfixLaunchForwardsCallbacksToTheModuleDriver) {
    Driver::LaunchWithHotfix(moduletest::SampleModuleBytes(), "Project.Entry", "Main", {engine::Value(3)});
    auto driver = Driver::GetRunningDriver();
    ASSERT_TRUE(driver);
    EXPECT_EQ(driver->runMode(), Driver::RunMode::Hotfix);
    EXPECT_EQ(driver->hotfixClass(), "Project.Entry");
    EXPECT_EQ(driver->hotfixMethod(), "Main");
    ASSERT_EQ(driver->hotfixParams().size(), 1u);
    // Null in hotfix mode; a built-in launch fills it.
    EXPECT_EQ(driver->hotfixDriverType(), nullptr);
    ASSERT_TRUE(Project::HotUpdateManager::ContainsType("Morvant.LifeCycle.HotfixDriver"));
    EXPECT_EQ(DriverObjects(), 1);

    Frame();
    engine::Application::SendPause(true);
    engine::Application::SendFocus(false);
    Frame();
    engine::Application::Quit();
    // The journal can still be read after Quit, so quitting does not release the module.
    EXPECT_EQ(moduletest::Journal(), (std::vector<std::string>{"OnFixedStep", "OnFrame", "OnPause(true)", "OnFocus(false)",
                                                               "OnFixedStep", "OnFrame", "OnQuit"}));
}

TEST_F(DriverTest, SecondLaunchReplacesTheFirst) {
    UseSampleModule();
    Driver::LaunchWithHotfix(moduletest::SampleModuleBytes(), "", "", {});
    auto first = Driver::GetRunningDriver();
    Driver::LaunchWithHotfix(moduletest::SampleModuleBytes(), "", "", {});
    auto second = Driver::GetRunningDriver();
    EXPECT_NE(first, second);
    // Drops whatever the launches recorded. Two live forwarders would then give four entries for
    // the frame instead of two.
    Project::HotfixHelper::Invoke(moduletest::kDriverType, "ClearJournal");
    Frame();
    EXPECT_EQ(DriverObjects(), 1);
    // The test still holds the first driver, but its behaviour is gone; replacing a driver does
    // not wait for its last owner.
    EXPECT_FALSE(first->behaviour());
    EXPECT_TRUE(second->behaviour());
    EXPECT_EQ(moduletest::Journal(), (std::vector<std::string>{"OnFixedStep", "OnFrame"})) << "only one forwarder runs";
}

TEST_F(DriverTest, RefusedBytesKeepTheRunningDriver) {
    Driver::LaunchWithHotfix(moduletest::SampleModuleBytes(), "", "", {});
    auto running = Driver::GetRunningDriver();
    const auto module = Project::HotUpdateManager::HotfixAssembly();
    // The refusal must come before anything is replaced: driver, module and driver object stay the
    // same, and the next frame is forwarded as usual.
    EXPECT_THROW(Driver::LaunchWithHotfix(moduletest::WrongKeyModuleBytes(), "", "", {}), engine::ModuleLoadError);
    EXPECT_EQ(Driver::GetRunningDriver(), running);
    EXPECT_EQ(Project::HotUpdateManager::HotfixAssembly(), module);
    Project::HotfixHelper::Invoke(moduletest::kDriverType, "ClearJournal");
    Frame();
    EXPECT_EQ(DriverObjects(), 1);
    EXPECT_EQ(moduletest::Journal(), (std::vector<std::string>{"OnFixedStep", "OnFrame"}));
}

TEST_F(DriverTest, BuiltInLaunchDisposesOnceAndCachesMisses) {
    const engine::TypeInfo& type = engine::TypeRegistry::BuiltIn().Register<BuiltInDriver>();
    BuiltInDriver::Calls().clear();
    Driver::LaunchWithBuiltIn("Project.Entry", "Main", {});
    auto driver = Driver::GetRunningDriver();
    EXPECT_EQ(driver->runMode(), Driver::RunMode::BuiltIn);
    EXPECT_EQ(driver->hotfixDriverType(), &type);
    // The launch itself makes one call, Dispose.
    EXPECT_EQ(BuiltInDriver::Calls(), std::vector<std::string>{"Dispose"}) << "nothing forwarded before a callback";

    // This first frame looks up OnFixedStep, which the type does not have yet, and the miss is
    // remembered.
    Frame();
    // A method that appears after the failed lookup stays unknown: misses are cached too.
    auto& mutableType = const_cast<engine::TypeInfo&>(type);
    mutableType.methods.push_back({"OnFixedStep", true, [](void*, std::span<const engine::Value>) {
                                       return BuiltInDriver::Note("OnFixedStep");
                                   }});
    Frame();
    engine::Application::SendPause(false);
    // The type record is shared by the process, so the added method is taken out again.
    mutableType.methods.pop_back();

    EXPECT_EQ(BuiltInDriver::Calls(), (std::vector<std::string>{"Dispose", "OnFrame", "OnFrame", "OnPause(false)"}));
    ASSERT_TRUE(driver->behaviour());
    const auto& caches = driver->behaviour()->methodCaches;
    // A key with a null value means looked up and not found; a missing key would mean never looked
    // up. The key is asserted first because at throws without it.
    ASSERT_TRUE(caches.contains("OnFixedStep"));
    EXPECT_EQ(caches.at("OnFixedStep"), nullptr);
}

}  // namespace
