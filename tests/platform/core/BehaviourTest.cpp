#include <gtest/gtest.h>

#include <stdexcept>
#include <utility>
#include <vector>

#include "CoreTestSupport.h"
#include "platform/core/Application.h"
#include "platform/core/MainThreadQueue.h"
#include "platform/core/Ref.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"

using namespace engine;
using coretest::Recorder;
using Journal = std::vector<std::string>;

class BehaviourTest : public coretest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Recorder::Journal().clear();
    }
    static Journal Take() {
        Journal j = std::move(Recorder::Journal());
        Recorder::Journal().clear();
        return j;
    }
};

TEST_F(BehaviourTest, FrameRunsHooksInOrderAndStartOnce) {
    auto* go = GameObject::Create("a");
    go->AddComponent<Recorder>();
    EXPECT_EQ(Take(), (Journal{"a.Awake", "a.OnEnable"}));  // at creation on an active object

    Time::SetFixedDeltaTime(0.02f);
    MainThreadQueue::Post([] { Recorder::Journal().push_back("queue"); });
    Application::RunFrame(0.02f);
    EXPECT_EQ(Take(), (Journal{"a.Start", "a.FixedUpdate", "a.Update", "a.LateUpdate", "queue"}));
    Application::RunFrame(0.01f);  // less than a fixed step: no FixedUpdate
    EXPECT_EQ(Take(), (Journal{"a.Update", "a.LateUpdate"}));
    Application::RunFrame(0.05f);  // 0.01 left over + 0.05 = three steps
    EXPECT_EQ(Take(), (Journal{"a.FixedUpdate", "a.FixedUpdate", "a.FixedUpdate", "a.Update", "a.LateUpdate"}));
}

namespace {
// Notes the delta time each per-frame hook sees.
class DeltaReader : public Behaviour {
public:
    std::vector<float> fixed, update;
    void FixedUpdate() override { fixed.push_back(Time::deltaTime()); }
    void Update() override { update.push_back(Time::deltaTime()); }
};
}  // namespace

// As in the engine: inside FixedUpdate the delta time is the fixed step, scaled or not.
TEST_F(BehaviourTest, DeltaTimeIsTheFixedStepInsideFixedUpdate) {
    auto* reader = GameObject::Create("a")->AddComponent<DeltaReader>();
    Time::SetFixedDeltaTime(0.02f);
    Application::RunFrame(0.05f);
    Time::SetTimeScale(0.5f);
    Application::RunFrame(0.05f);
    EXPECT_EQ(reader->fixed, (std::vector<float>{0.02f, 0.02f, 0.02f}));
    EXPECT_EQ(reader->update, (std::vector<float>{0.05f, 0.025f}));
    EXPECT_FLOAT_EQ(Time::deltaTime(), 0.025f);
}

namespace {
// Has only LateUpdate of the frame hooks.
class LateOnly : public Behaviour {
public:
    void LateUpdate() override { Recorder::Journal().push_back(gameObject()->name() + ".LateUpdate"); }
};
class NoHooks : public Behaviour {};
}  // namespace

// Behaviours without a hook leave its list; the others keep their creation order, also after
// destructions have compacted the lists and with behaviours added later.
TEST_F(BehaviourTest, HooksReachOnlyTheirBehavioursInCreationOrder) {
    std::vector<GameObject*> idle;
    for (int i = 0; i < 20; ++i) idle.push_back(GameObject::Create("idle")), idle.back()->AddComponent<NoHooks>();
    GameObject::Create("a")->AddComponent<Recorder>();
    GameObject::Create("b")->AddComponent<LateOnly>();
    for (int i = 0; i < 20; ++i) idle.push_back(GameObject::Create("idle")), idle.back()->AddComponent<NoHooks>();
    GameObject::Create("c")->AddComponent<Recorder>();
    Time::SetFixedDeltaTime(0.1f);
    Application::RunFrame(0.01f);
    Take();
    for (GameObject* go : idle) Object::Destroy(go);
    Application::RunFrame(0.01f);
    EXPECT_EQ(Take(), (Journal{"a.Update", "c.Update", "a.LateUpdate", "b.LateUpdate", "c.LateUpdate"}));
    GameObject::Create("d")->AddComponent<LateOnly>();
    Application::RunFrame(0.1f);
    EXPECT_EQ(Take(), (Journal{"a.FixedUpdate", "c.FixedUpdate", "a.Update", "c.Update", "a.LateUpdate", "b.LateUpdate",
                               "c.LateUpdate", "d.LateUpdate"}));
}

namespace {
// Its Update switches other behaviours on and off.
class Toggler : public Behaviour {
public:
    std::vector<std::pair<Behaviour*, bool>> switches;
    void Update() override {
        for (auto [target, on] : switches) target->SetEnabled(on);
    }
};
}  // namespace

// Whether a hook is due follows the behaviour's state at once: a switch made during a walk shows
// later in the same walk, and a disabled behaviour stays skipped after the lists were compacted.
TEST_F(BehaviourTest, EnabledStateDecidesHooksAlsoMidWalkAndAfterCompaction) {
    std::vector<GameObject*> idle;
    for (int i = 0; i < 20; ++i) idle.push_back(GameObject::Create("idle")), idle.back()->AddComponent<NoHooks>();
    auto* toggler = GameObject::Create("t")->AddComponent<Toggler>();
    auto* a = GameObject::Create("a")->AddComponent<Recorder>();
    auto* b = GameObject::Create("b")->AddComponent<Recorder>();
    GameObject::Create("c")->AddComponent<Recorder>();
    Time::SetFixedDeltaTime(1.0f);
    Application::RunFrame(0.01f);
    b->SetEnabled(false);
    for (GameObject* go : idle) Object::Destroy(go);
    Application::RunFrame(0.01f);
    Take();
    Application::RunFrame(0.01f);
    EXPECT_EQ(Take(), (Journal{"a.Update", "c.Update", "a.LateUpdate", "c.LateUpdate"}));

    toggler->switches = {{a, false}, {b, true}};
    Application::RunFrame(0.01f);
    EXPECT_EQ(Take(), (Journal{"a.OnDisable", "b.OnEnable", "b.Update", "c.Update", "b.LateUpdate", "c.LateUpdate"}));
    toggler->switches = {{a, true}};
    Application::RunFrame(0.01f);
    EXPECT_EQ(Take(), (Journal{"a.OnEnable", "a.Update", "b.Update", "c.Update", "a.LateUpdate", "b.LateUpdate",
                               "c.LateUpdate"}));
}

TEST_F(BehaviourTest, InactiveObjectWaitsForAwakeAndDisabledGetsNoUpdate) {
    auto* go = GameObject::Create("a");
    go->SetActive(false);
    auto* r = go->AddComponent<Recorder>();
    Application::RunFrame(0.1f);
    EXPECT_TRUE(Take().empty());

    go->SetActive(true);
    EXPECT_EQ(Take(), (Journal{"a.Awake", "a.OnEnable"}));
    r->SetEnabled(false);
    Application::RunFrame(0.1f);
    EXPECT_EQ(Take(), (Journal{"a.OnDisable"}));  // no Start while disabled
    r->SetEnabled(true);
    Application::RunFrame(0.1f);
    EXPECT_EQ(Take(), (Journal{"a.OnEnable", "a.Start", "a.FixedUpdate", "a.FixedUpdate", "a.FixedUpdate", "a.FixedUpdate",
                               "a.FixedUpdate", "a.Update", "a.LateUpdate"}));
}

TEST_F(BehaviourTest, ParentDeactivationDisablesChildren) {
    auto* parent = GameObject::Create("p");
    auto* child = GameObject::Create("c", parent->transform());
    child->AddComponent<Recorder>();
    Take();
    parent->SetActive(false);
    EXPECT_FALSE(child->activeInHierarchy());
    EXPECT_TRUE(child->activeSelf());
    child->SetActive(false);
    parent->SetActive(true);  // child itself still inactive
    EXPECT_EQ(Take(), (Journal{"c.OnDisable"}));
    child->SetActive(true);
    EXPECT_EQ(Take(), (Journal{"c.OnEnable"}));
}

class Thrower : public Behaviour {
public:
    int updates = 0;
    void Update() override {
        ++updates;
        throw std::runtime_error("boom");
    }
};

TEST_F(BehaviourTest, ExceptionEndsOnlyThatCallbackAndIsLogged) {
    auto* go = GameObject::Create("t");
    auto* thrower = go->AddComponent<Thrower>();
    GameObject::Create("a")->AddComponent<Recorder>();
    Application::RunFrame(0.0f);
    Application::RunFrame(0.0f);
    EXPECT_EQ(thrower->updates, 2);
    EXPECT_EQ(log.Count(LogType::Error), 2u);
    EXPECT_TRUE(log.Contains(LogType::Error, "boom"));
    EXPECT_TRUE(log.Contains(LogType::Error, "Update of 't'"));
    EXPECT_EQ(Take(), (Journal{"a.Awake", "a.OnEnable", "a.Start", "a.Update", "a.LateUpdate", "a.Update", "a.LateUpdate"}));
}

TEST_F(BehaviourTest, DestroyIsDeferredAndChildrenGoFirst) {
    auto* parent = GameObject::Create("p");
    parent->AddComponent<Recorder>();
    auto* child = GameObject::Create("c", parent->transform());
    child->AddComponent<Recorder>();
    Ref<GameObject> parentRef(parent);
    Ref<Recorder> childRecorder(child->GetComponent<Recorder>());
    Application::RunFrame(0.0f);
    Take();

    Object::Destroy(parent);
    EXPECT_TRUE(parentRef);  // still there until the frame ends
    Object::Destroy(parent);  // twice is harmless
    Application::RunFrame(0.0f);
    EXPECT_EQ(Take(), (Journal{"p.Update", "c.Update", "p.LateUpdate", "c.LateUpdate", "c.OnDisable", "c.OnDestroy",
                               "p.OnDisable", "p.OnDestroy"}));
    EXPECT_FALSE(parentRef);
    EXPECT_FALSE(childRecorder);
    EXPECT_TRUE(parentRef == nullptr);
    EXPECT_EQ(SceneManager::GetActiveScene()->rootCount(), 0u);
}

class SelfDestroyer : public Behaviour {
public:
    void Update() override { Object::DestroyImmediate(gameObject()); }
};

// Destroys itself, then fails: the failure is reported without touching the freed object.
class SelfDestroyerThatThrows : public Behaviour {
public:
    void Update() override {
        Object::DestroyImmediate(gameObject());
        throw std::runtime_error("gone");
    }
};

TEST_F(BehaviourTest, DestroyImmediateDuringUpdateIsSafe) {
    for (const bool throws : {false, true}) {
        SCOPED_TRACE(throws ? "then throws" : "returns");
        Application::Reset();
        Take();
        auto* x = GameObject::Create("x");
        if (throws) x->AddComponent<SelfDestroyerThatThrows>();
        else x->AddComponent<SelfDestroyer>();
        auto* other = GameObject::Create("a");
        other->AddComponent<Recorder>();
        Application::RunFrame(0.0f);
        EXPECT_EQ(SceneManager::GetActiveScene()->rootCount(), 1u);
        EXPECT_EQ(Take(), (Journal{"a.Awake", "a.OnEnable", "a.Start", "a.Update", "a.LateUpdate"}));
        EXPECT_EQ(log.Contains(LogType::Error, "Exception in Update: gone"), throws);
    }
}

TEST_F(BehaviourTest, DestroyingAComponentKeepsTheObject) {
    auto* go = GameObject::Create("a");
    auto* r = go->AddComponent<Recorder>();
    Take();
    Object::Destroy(r);
    Object::Destroy(go->transform());  // refused at the end of the frame
    Application::RunFrame(0.0f);
    EXPECT_EQ(go->GetComponent<Recorder>(), nullptr);
    EXPECT_NE(go->transform(), nullptr);
    EXPECT_TRUE(log.Contains(LogType::Error, "transform"));
    Journal j = Take();
    EXPECT_EQ(j.back(), "a.OnDestroy");
}

TEST_F(BehaviourTest, ApplicationCallbacksReachAwakeBehavioursOnActiveObjects) {
    GameObject::Create("a")->AddComponent<Recorder>();
    auto* inactive = GameObject::Create("b");
    inactive->SetActive(false);
    inactive->AddComponent<Recorder>();
    Take();
    Application::SendPause(true);
    Application::SendFocus(false);
    Application::Quit();
    Application::Quit();
    EXPECT_TRUE(Application::isQuitting());
    EXPECT_EQ(Take(), (Journal{"a.Pause(true)", "a.Focus(false)", "a.Quit"}));
}

TEST_F(BehaviourTest, ResetDestroysEverythingWithHooks) {
    GameObject::Create("a")->AddComponent<Recorder>();
    Take();
    Application::Reset();
    EXPECT_EQ(Take(), (Journal{"a.OnDisable", "a.OnDestroy"}));
    EXPECT_EQ(SceneManager::GetActiveScene()->rootCount(), 0u);
    EXPECT_EQ(Application::platform(), RuntimePlatform::Android);
    EXPECT_FALSE(Application::isEditor());
}

TEST_F(BehaviourTest, GetComponentFamily) {
    auto* root = GameObject::Create("r");
    auto* a = GameObject::Create("a", root->transform());
    auto* b = GameObject::Create("b", root->transform());
    auto* ra = a->AddComponent<Recorder>();
    auto* rb = b->AddComponent<Recorder>();
    auto* rb2 = b->AddComponent<Recorder>();
    EXPECT_EQ(root->GetComponent<Recorder>(), nullptr);
    EXPECT_EQ(root->GetComponentInChildren<Recorder>(), ra);
    EXPECT_EQ(b->GetComponents<Recorder>(), (std::vector<Recorder*>{rb, rb2}));
    a->SetActive(false);
    EXPECT_EQ(root->GetComponentInChildren<Recorder>(), rb);
    EXPECT_EQ(root->GetComponentInChildren<Recorder>(true), ra);
    EXPECT_EQ(root->GetComponentsInChildren<Behaviour>().size(), 2u);
    EXPECT_EQ(ra->transform(), a->transform());
    EXPECT_EQ(rb->GetComponent<Transform>(), b->transform());
}
