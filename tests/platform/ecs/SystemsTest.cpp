#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/ecs/EcsError.h"
#include "platform/ecs/Systems.h"
#include "platform/ecs/World.h"

namespace {

struct SharedLog {
    std::vector<std::string> lines;
};

// Writes "<name>.init" and "<name>.run" into the shared log.
class LoggingSystem : public ecs::ISystem {
public:
    explicit LoggingSystem(std::string name) : name_(std::move(name)) {}
    void Init(ecs::Systems& systems) override { systems.GetShared<SharedLog>().lines.push_back(name_ + ".init"); }
    void Run(ecs::Systems& systems) override { systems.GetShared<SharedLog>().lines.push_back(name_ + ".run"); }

private:
    std::string name_;
};

class RunOnlySystem : public ecs::ISystem {
public:
    void Run(ecs::Systems& systems) override { worldSeen = &systems.GetWorld(); }
    ecs::World* worldSeen = nullptr;
};

}  // namespace

TEST(SystemsTest, InitAndRunFollowListOrderAndShareOneObject) {
    ecs::World world;
    auto log = std::make_shared<SharedLog>();
    ecs::Systems systems(world, log);
    auto runOnly = std::make_unique<RunOnlySystem>();
    RunOnlySystem* runOnlyPtr = runOnly.get();
    systems.Add(std::make_unique<LoggingSystem>("a")).Add(std::move(runOnly)).Add(std::make_unique<LoggingSystem>("b"));

    systems.Init();
    systems.Run();
    EXPECT_EQ(log->lines, (std::vector<std::string>{"a.init", "b.init", "a.run", "b.run"}));
    EXPECT_EQ(runOnlyPtr->worldSeen, &world);
    EXPECT_EQ(&systems.GetShared<SharedLog>(), log.get());
    EXPECT_THROW((void)systems.GetShared<std::string>(), ecs::EcsError);
}

TEST(SystemsTest, RunSystemsAreHandedOutInListOrder) {
    ecs::World world;
    auto log = std::make_shared<SharedLog>();
    ecs::Systems systems(world, log);
    systems.Add(std::make_unique<LoggingSystem>("a")).Add(std::make_unique<LoggingSystem>("b"));
    systems.Init();

    std::vector<ecs::ISystem*> runSystems(5, nullptr);  // longer than needed: trimmed to the list
    ASSERT_EQ(systems.GetRunSystems(runSystems), 2u);
    ASSERT_EQ(runSystems.size(), 2u);
    log->lines.clear();
    runSystems[1]->Run(systems);
    runSystems[0]->Run(systems);
    EXPECT_EQ(log->lines, (std::vector<std::string>{"b.run", "a.run"}));
}

TEST(SystemsTest, LifecycleMisuseIsAnError) {
    ecs::World world;
    ecs::Systems systems(world);
    EXPECT_THROW((void)systems.GetShared<SharedLog>(), ecs::EcsError);
    EXPECT_THROW(systems.Add(nullptr), ecs::EcsError);
    EXPECT_THROW(systems.Run(), ecs::EcsError);
    systems.Add(std::make_unique<RunOnlySystem>());
    systems.Init();
    EXPECT_THROW(systems.Init(), ecs::EcsError);
    EXPECT_THROW(systems.Add(std::make_unique<RunOnlySystem>()), ecs::EcsError);
    systems.Run();
}
