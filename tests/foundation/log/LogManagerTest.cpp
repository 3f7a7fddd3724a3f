#include <gtest/gtest.h>

#include <stdexcept>

#include "LogTestSupport.h"
#include "foundation/log/DefaultLogImpl.h"
#include "foundation/log/EngineLogImpl.h"
#include "foundation/log/LogFactory.h"
#include "foundation/log/LogManager.h"
#include "platform/core/Debug.h"

namespace Morvant::Log {
namespace {

namespace Sample {
struct AnalyticsManager {
    static constexpr std::string_view kTypeFullName = "Project.AnalyticsManager";
};
struct NoNamespace {
    static constexpr std::string_view kTypeFullName = "NoNamespace";
};
struct Outer {
    struct Inner {
        static constexpr std::string_view kTypeFullName = "Project.Outer+Inner";
    };
};
struct Reflected {
    static void Reflect(engine::TypeBuilder<Reflected>& builder) { builder.Name("Project.Tests.Reflected"); }
};
}  // namespace Sample

class LogManagerTest : public ::testing::Test {
protected:
    void SetUp() override { LogManager::Release(); }
    void TearDown() override { LogManager::Release(); }
};

TEST_F(LogManagerTest, LoggersAreKeyedByFullNameAndNamedByShortName) {
    auto factory = std::make_shared<LogFactory<DefaultLogImpl>>();

    auto byType = factory->GetLogger<Sample::AnalyticsManager>();
    EXPECT_EQ(byType, factory->GetLogger<Sample::AnalyticsManager>());
    EXPECT_EQ(byType->Name(), "AnalyticsManager");

    auto byShortName = factory->GetLogger("AnalyticsManager");
    EXPECT_NE(byShortName, byType);
    EXPECT_EQ(byShortName->Name(), "AnalyticsManager");

    // The type's key is its full name, so the full name as a name finds the same logger.
    EXPECT_EQ(factory->GetLogger("Project.AnalyticsManager"), byType);

    EXPECT_EQ(factory->GetLogger<Sample::NoNamespace>()->Name(), "NoNamespace");
    EXPECT_EQ(factory->GetLogger<Sample::Outer::Inner>()->Name(), "Inner");
    // A type without its own name constant is named by its registry entry.
    auto reflected = factory->GetLogger<Sample::Reflected>();
    EXPECT_EQ(reflected->Name(), "Reflected");
    EXPECT_EQ(factory->GetLogger("Project.Tests.Reflected"), reflected);
}

TEST_F(LogManagerTest, DefaultFactoryServesUntilOneIsRegistered) {
    auto fromDefault = LogManager::GetLogger("Boot");
    EXPECT_EQ(fromDefault, LogManager::Default()->GetLogger("Boot"));
    EXPECT_EQ(LogManager::Default()->Level(), Level::ALL);
    EXPECT_TRUE(LogManager::Default()->InEngine());

    auto factory = std::make_shared<LogFactory<EngineLogImpl>>();
    LogManager::Registry(factory);
    EXPECT_EQ(LogManager::GetLogger("Boot"), factory->GetLogger("Boot"));
    EXPECT_EQ(LogManager::GetLogger<Sample::AnalyticsManager>(), factory->GetLogger<Sample::AnalyticsManager>());

    LogManager::Release();
    EXPECT_EQ(LogManager::GetLogger("Boot"), fromDefault);
}

TEST_F(LogManagerTest, RegistryRejectsAnotherFactoryAndKeepsTheFirst) {
    auto first = std::make_shared<LogFactory<EngineLogImpl>>();
    LogManager::Registry(first);
    EXPECT_NO_THROW(LogManager::Registry(first));

    for (std::shared_ptr<ILogFactory> other :
         {std::shared_ptr<ILogFactory>(std::make_shared<LogFactory<EngineLogImpl>>()), std::shared_ptr<ILogFactory>()}) {
        try {
            LogManager::Registry(other);
            ADD_FAILURE() << "a second factory was accepted";
        } catch (const std::runtime_error& error) {
            EXPECT_STREQ(error.what(), "Don't register log factory many times");
        }
        EXPECT_EQ(LogManager::GetLogger("X"), first->GetLogger("X"));
    }

    // The login flow's order: release, then register a new one.
    LogManager::Release();
    auto second = std::make_shared<LogFactory<EngineLogImpl>>();
    EXPECT_NO_THROW(LogManager::Registry(second));
    EXPECT_EQ(LogManager::GetLogger("X"), second->GetLogger("X"));
}

TEST_F(LogManagerTest, LoggersKeepTheirFactoryAfterItIsReleased) {
    auto factory = std::make_shared<LogFactory<EngineLogImpl>>();
    factory->Level(Level::ERROR);
    LogManager::Registry(factory);
    auto log = LogManager::GetLogger("Kept");
    std::weak_ptr<ILogFactory> watch = factory;

    factory.reset();
    LogManager::Release();
    LogManager::Registry(std::make_shared<LogFactory<DefaultLogImpl>>());

    ASSERT_FALSE(watch.expired());  // the logger holds its factory
    engine::LogCapture capture;
    logtest::StandardOutputCapture out;
    log->Warn("dropped by the old factory's level");
    log->Error("still to the engine log");
    EXPECT_EQ(capture.Lines().size(), 1u);
    EXPECT_TRUE(out.lines.empty());
    watch.lock()->Level(Level::ALL);
    EXPECT_TRUE(log->IsWarnEnabled());

    log.reset();
    EXPECT_TRUE(watch.expired());
}

}  // namespace
}  // namespace Morvant::Log
