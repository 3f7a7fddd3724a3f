#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/DatabaseManager.h"
#include "foundation/SharedDataCenterManager.h"
#include "foundation/Singleton.h"
#include "platform/core/Application.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"

namespace Project {
namespace Tests {

class SampleService : public Singleton<SampleService> {
public:
    static constexpr std::string_view kTypeFullName = "Project.Tests.SampleService";

    void Awake() override { sawItselfInAwake = Instance() == this; }
    void OnQuit() override {
        ++quits;
        Singleton::OnQuit();
    }
    void OnDestroyed() override {
        ++destroyedHooks;
        Singleton::OnDestroyed();
    }

    bool sawItselfInAwake = false;
    int quits = 0;
    inline static int destroyedHooks = 0;
};

class BareService : public Singleton<BareService> {
public:
    static constexpr std::string_view kTypeFullName = "BareService";
};

}  // namespace Tests

namespace {

using Tests::SampleService;

std::vector<std::string> RootNames(const engine::Scene* scene) {
    std::vector<std::string> names;
    for (auto* root : scene->GetRootGameObjects()) names.push_back(root->name());
    return names;
}

class SingletonTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Application::Reset();
        SampleService::destroyedHooks = 0;
    }
    void TearDown() override { engine::Application::Reset(); }
};

TEST_F(SingletonTest, CreatesOneSurvivingObjectNamedAfterTheType) {
    SampleService* first = SampleService::Instance();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(SampleService::Instance(), first);
    EXPECT_TRUE(first->sawItselfInAwake);

    auto* holder = first->gameObject();
    EXPECT_EQ(holder->name(), "Project.Tests.SampleService (Singleton)");
    EXPECT_TRUE(holder->activeSelf());
    EXPECT_EQ(holder->scene(), engine::SceneManager::persistentScene());
    EXPECT_EQ(RootNames(engine::SceneManager::persistentScene()),
              std::vector<std::string>{"Project.Tests.SampleService (Singleton)"});
    EXPECT_TRUE(RootNames(engine::SceneManager::GetActiveScene()).empty());

    EXPECT_EQ(Tests::BareService::Instance()->gameObject()->name(), "BareService (Singleton)");
    EXPECT_EQ(DatabaseManager::Instance()->gameObject()->name(), "Project.DatabaseManager (Singleton)");
}

TEST_F(SingletonTest, FindsAComponentInTheSceneAndLeavesItThere) {
    auto* placed = engine::GameObject::Create("Placed")->AddComponent<SampleService>();
    auto* scene = engine::SceneManager::GetActiveScene();

    EXPECT_EQ(SampleService::Instance(), placed);
    EXPECT_EQ(placed->gameObject()->scene(), scene);
    EXPECT_EQ(RootNames(scene), std::vector<std::string>{"Placed"});
    EXPECT_EQ(engine::SceneManager::persistentScene()->rootCount(), 0u);
}

TEST_F(SingletonTest, DestroyedInstanceIsReplacedOnNextInstance) {
    auto* placed = engine::GameObject::Create("Placed")->AddComponent<SampleService>();
    ASSERT_EQ(SampleService::Instance(), placed);

    engine::Object::Destroy(placed->gameObject());
    engine::Application::RunFrame(0.02f);

    EXPECT_EQ(SampleService::destroyedHooks, 1);
    EXPECT_FALSE(SampleService::NativeInstance());
    SampleService* replacement = SampleService::Instance();
    ASSERT_NE(replacement, nullptr);
    EXPECT_EQ(replacement->gameObject()->name(), "Project.Tests.SampleService (Singleton)");
    EXPECT_EQ(SampleService::NativeInstance().get(), replacement);
}

TEST_F(SingletonTest, DestroyingAnotherComponentKeepsTheStoredInstance) {
    SampleService* registered = SampleService::Instance();
    auto* stray = engine::GameObject::Create("Stray")->AddComponent<SampleService>();

    engine::Object::DestroyImmediate(stray->gameObject());

    EXPECT_EQ(SampleService::destroyedHooks, 1);
    EXPECT_EQ(SampleService::NativeInstance().get(), registered);
    EXPECT_EQ(SampleService::Instance(), registered);
}

TEST_F(SingletonTest, NativeInstanceNeverCreates) {
    EXPECT_FALSE(SampleService::NativeInstance());
    EXPECT_EQ(engine::SceneManager::persistentScene()->rootCount(), 0u);
}

TEST_F(SingletonTest, QuitReachesTheQuitHook) {
    SampleService* service = SampleService::Instance();
    engine::Application::Quit();
    EXPECT_EQ(service->quits, 1);
}

TEST_F(SingletonTest, HoldersStoreWhatTheModuleHandsIn) {
    auto* database = DatabaseManager::Instance();
    EXPECT_EQ(database->playerConfig, nullptr);
    EXPECT_EQ(database->hotfixImplementation, nullptr);
    database->Inject(engine::Value("db"));
    EXPECT_EQ(DatabaseManager::Instance()->database, engine::Value("db"));

    SharedDataCenterManager::Instance()->Initialize(engine::Value(3));
    EXPECT_EQ(SharedDataCenterManager::Instance()->sharedDataCenter, engine::Value(3));
}

}  // namespace
}  // namespace Project
