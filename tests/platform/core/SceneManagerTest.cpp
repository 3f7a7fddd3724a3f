#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "CoreTestSupport.h"
#include "SceneTestComponents.h"
#include "platform/core/Errors.h"
#include "platform/core/Ref.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"

using namespace engine;
using scenetest::Mover;

namespace {

const char* kLevel = R"({"objects": [
  {"name": "A", "components": [{"type": "Test.Scene.Mover", "fields": {"target": {"ref": "B/Child"}}}]},
  {"name": "B", "children": [{"name": "Child"}]}
]})";

class SceneManagerTest : public coretest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        TypeRegistry::BuiltIn().Register<Mover>();
    }
};

}  // namespace

TEST_F(SceneManagerTest, SingleLoadReplacesScenesButKeepsPersistentObjects) {
    auto* keeper = GameObject::Create("keeper");
    keeper->AddComponent<Mover>();
    Object::DontDestroyOnLoad(keeper);
    Ref<GameObject> doomed(GameObject::Create("doomed"));
    Scene* extra = SceneManager::CreateScene("extra");

    std::vector<std::string> loaded;
    const int token = SceneManager::AddSceneLoaded([&](Scene* s, LoadSceneMode) { loaded.push_back(s->name()); });
    Scene* level = SceneManager::LoadSceneFromJson("level", kLevel);
    EXPECT_EQ(SceneManager::GetActiveScene(), level);
    EXPECT_EQ(SceneManager::sceneCount(), 1);
    EXPECT_FALSE(doomed);
    EXPECT_EQ(SceneManager::GetSceneByName("extra"), nullptr);
    (void)extra;
    EXPECT_EQ(keeper->scene(), SceneManager::persistentScene());
    EXPECT_EQ(level->Find("A")->GetComponent<Mover>()->target.get(), level->Find("B/Child")->transform());

    SceneManager::LoadSceneFromJson("more", R"({"objects": []})", LoadSceneMode::Additive);
    EXPECT_EQ(SceneManager::sceneCount(), 2);
    EXPECT_EQ(SceneManager::GetActiveScene(), level);
    SceneManager::RemoveSceneLoaded(token);
    SceneManager::CreateScene("silent");
    SceneManager::LoadSceneFromJson("after", R"({"objects": []})", LoadSceneMode::Additive);
    EXPECT_EQ(loaded, (std::vector<std::string>{"level", "more"}));
}

TEST_F(SceneManagerTest, LoadedCallbackRemovedDuringTheLoadIsNotCalledAndAFailingOneIsLogged) {
    std::vector<std::string> calls;
    int later = 0;
    const int first = SceneManager::AddSceneLoaded([&](Scene*, LoadSceneMode) {
        calls.push_back("first");
        SceneManager::RemoveSceneLoaded(later);
        throw std::runtime_error("broken callback");
    });
    later = SceneManager::AddSceneLoaded([&](Scene*, LoadSceneMode) { calls.push_back("later"); });
    SceneManager::LoadSceneFromJson("level", kLevel);
    EXPECT_EQ(calls, (std::vector<std::string>{"first"}));
    EXPECT_TRUE(log.Contains(LogType::Error, "Exception in a scene-loaded callback: broken callback"));
    SceneManager::RemoveSceneLoaded(first);
}

TEST_F(SceneManagerTest, SubscribedLoadedCallbackLeavesWithItsSubscription) {
    std::vector<std::string> loaded;
    {
        Subscription sub = SceneManager::SubscribeSceneLoaded([&](Scene* s, LoadSceneMode) { loaded.push_back(s->name()); });
        SceneManager::LoadSceneFromJson("level", kLevel);
    }
    SceneManager::LoadSceneFromJson("after", R"({"objects": []})", LoadSceneMode::Additive);
    EXPECT_EQ(loaded, (std::vector<std::string>{"level"}));
}

TEST_F(SceneManagerTest, BadDocumentUnloadsNothing) {
    Ref<GameObject> survivor(GameObject::Create("s"));
    EXPECT_THROW(SceneManager::LoadSceneFromJson("bad", R"({"objects": [{"name": 1}]})"), FormatError);
    EXPECT_THROW(SceneManager::LoadScene("unknown"), FormatError);
    EXPECT_TRUE(survivor);
    SceneManager::RegisterSceneDocument("level", kLevel);
    EXPECT_EQ(SceneManager::LoadScene("level")->rootCount(), 2u);
    EXPECT_FALSE(survivor);
}

TEST_F(SceneManagerTest, FindObjectOfTypeSeesOnlyActiveEnabledComponents) {
    EXPECT_EQ(Object::FindObjectOfType<Mover>(), nullptr);
    auto* off = GameObject::Create("off");
    off->AddComponent<Mover>();
    off->SetActive(false);
    auto* disabled = GameObject::Create("disabled")->AddComponent<Mover>();
    disabled->SetEnabled(false);
    EXPECT_EQ(Object::FindObjectOfType<Mover>(), nullptr);

    auto* persistent = GameObject::Create("p");
    auto* found = persistent->AddComponent<Mover>();
    Object::DontDestroyOnLoad(persistent);
    EXPECT_EQ(Object::FindObjectOfType<Mover>(), found);
    auto* child = GameObject::Create("c", GameObject::Create("root")->transform());
    Object::DontDestroyOnLoad(child);  // not a root: refused with a warning
    EXPECT_NE(child->scene(), SceneManager::persistentScene());
    EXPECT_EQ(log.Count(LogType::Warning), 1u);
}

TEST_F(SceneManagerTest, UnloadingTheActiveSceneLeavesAnActiveOne) {
    Scene* first = SceneManager::GetActiveScene();
    const int firstHandle = first->handle();
    GameObject::Create("x")->AddComponent<coretest::Recorder>();
    coretest::Recorder::Journal().clear();
    EXPECT_TRUE(SceneManager::UnloadScene(first));
    EXPECT_EQ(coretest::Recorder::Journal(), (std::vector<std::string>{"x.OnDisable", "x.OnDestroy"}));
    EXPECT_NE(SceneManager::GetActiveScene(), nullptr);
    EXPECT_NE(SceneManager::GetActiveScene()->handle(), firstHandle);
    EXPECT_FALSE(SceneManager::UnloadScene(SceneManager::persistentScene()));
}

namespace {

// Leaves for another scene when its object goes: the scene it is in unloads while its own
// root is half destroyed.
class LeaveOnDestroy : public Behaviour {
public:
    void OnDestroy() override { SceneManager::LoadSceneFromJson("next", R"({"objects": [{"name": "N"}]})"); }
};

}  // namespace

TEST_F(SceneManagerTest, LoadingASceneFromOnDestroyIsSafe) {
    // What is destroyed: the root (deferred or at once) or only the child whose hook leaves.
    enum class Case { RootDeferred, RootNow, ChildNow };
    for (const Case c : {Case::RootDeferred, Case::RootNow, Case::ChildNow}) {
        SCOPED_TRACE(static_cast<int>(c));
        Application::Reset();
        auto* root = GameObject::Create("root");
        auto* child = GameObject::Create("child", root->transform());
        child->AddComponent<LeaveOnDestroy>();
        Ref<GameObject> sibling(GameObject::Create("sibling"));
        Ref<GameObject> rootRef(root);
        if (c == Case::RootDeferred) {
            Object::Destroy(root);
            Application::RunFrame(0.02f);
        } else {
            Object::DestroyImmediate(c == Case::RootNow ? root : child);
        }
        EXPECT_FALSE(rootRef);
        EXPECT_FALSE(sibling);
        ASSERT_EQ(SceneManager::sceneCount(), 1);
        EXPECT_EQ(SceneManager::GetActiveScene()->name(), "next");
        EXPECT_NE(SceneManager::GetActiveScene()->Find("N"), nullptr);
    }
}
