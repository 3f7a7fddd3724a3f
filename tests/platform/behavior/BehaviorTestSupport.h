#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/behavior/BehaviorTree.h"
#include "platform/behavior/BehaviorTreeAsset.h"
#include "platform/behavior/ParentTask.h"
#include "platform/behavior/SharedVariables.h"
#include "platform/core/Application.h"
#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "platform/core/TypeRegistry.h"

namespace bttest {

inline std::vector<std::string>& Journal() {
    static std::vector<std::string> journal;
    return journal;
}

// An action that notes its hooks as "label.Hook" and answers `results` in turn (the last
// one repeats). OnReset restores `counter` to its default.
class Probe : public bt::Action {
public:
    std::string label = "probe";
    std::vector<int32_t> results{2};
    int32_t counter = 5;

    void OnAwake() override { Note("Awake"); }
    void OnStart() override { Note("Start"); }
    bt::TaskStatus OnUpdate() override {
        Note("Update");
        ++counter;
        const int32_t r = results.empty() ? 2 : results[std::min<std::size_t>(updates_++, results.size() - 1)];
        return static_cast<bt::TaskStatus>(r);
    }
    void OnEnd() override { Note("End"); }
    void OnReset() override {
        Note("Reset");
        counter = 5;
    }
    void OnBehaviorComplete() override { Note("Complete"); }

    static void Reflect(engine::TypeBuilder<Probe>& type) {
        type.Name("Test.Probe").Base<bt::Action>();
        type.Field("label", &Probe::label);
        type.Field("results", &Probe::results);
        type.Field("counter", &Probe::counter);
    }

private:
    void Note(const char* hook) { Journal().push_back(label + "." + hook); }
    std::size_t updates_ = 0;
};

// The same without OnStart and OnEnd of its own: the tree runs it as a plain leaf, and a
// Sequence or Selector of only such leaves in a loop of its own.
class PlainProbe : public bt::Action {
public:
    std::string label = "plain";
    std::vector<int32_t> results{2};

    bt::TaskStatus OnUpdate() override {
        Journal().push_back(label + ".Update");
        const int32_t r = results.empty() ? 2 : results[std::min<std::size_t>(updates_++, results.size() - 1)];
        return static_cast<bt::TaskStatus>(r);
    }

    static void Reflect(engine::TypeBuilder<PlainProbe>& type) {
        type.Name("Test.PlainProbe").Base<bt::Action>();
        type.Field("label", &PlainProbe::label);
        type.Field("results", &PlainProbe::results);
    }

private:
    std::size_t updates_ = 0;
};

// A decorator that runs its child only while `open` holds (else it stays Running without
// it) and may invert the child's result.
class Gate : public bt::Decorator {
public:
    bt::SharedBool open{true};
    bool invert = false;

    int CurrentChildIndex() override { return open.Value() ? 0 : -1; }
    bt::TaskStatus OverrideStatus(bt::TaskStatus status) override {
        if (!open.Value()) return bt::TaskStatus::Running;
        if (invert && status == bt::TaskStatus::Success) return bt::TaskStatus::Failure;
        if (invert && status == bt::TaskStatus::Failure) return bt::TaskStatus::Success;
        return status;
    }
    static void Reflect(engine::TypeBuilder<Gate>& type) {
        type.Name("Test.Gate").Base<bt::Decorator>();
        type.Field("open", &Gate::open);
        type.Field("invert", &Gate::invert);
    }
};

// Ticks another tree (enable, tick, disable) from inside its update.
class TickOther : public bt::Action {
public:
    engine::Ref<bt::BehaviorTree> other;
    bt::TaskStatus OnUpdate() override {
        if (!other) return bt::TaskStatus::Failure;
        other->EnableBehavior();
        other->Tick();
        other->DisableBehavior();
        return bt::TaskStatus::Success;
    }
    static void Reflect(engine::TypeBuilder<TickOther>& type) {
        type.Name("Test.TickOther").Base<bt::Action>();
        type.Field("other", &TickOther::other);
    }
};

// A game-like kind holding a list by reference (may hold none).
struct IntListKind {
    using Type = std::shared_ptr<std::vector<int32_t>>;
    static constexpr const char* kName = "Test.SharedIntList";
    static engine::FieldType ValueType() { return engine::FieldCodec<std::vector<int32_t>>::TypeOf(); }
    static engine::Value ToValue(const Type& v) { return v ? engine::FieldCodec<std::vector<int32_t>>::Get(*v) : engine::Value(); }
    static void FromValue(Type& to, const engine::Value& v) {
        to = std::make_shared<std::vector<int32_t>>();
        engine::FieldCodec<std::vector<int32_t>>::Set(*to, v);
    }
};
using SharedIntList = bt::Shared<IntListKind>;

// Fields of every shape, with constructor defaults.
class Fields : public bt::Action {
public:
    float speed = 2.5f;
    int32_t count = 7;
    glm::vec3 offset{1, 2, 3};
    bt::SharedFloat bias{2.0f};
    bt::SharedInt target;
    bt::SharedInt store = bt::SharedInt::None();
    SharedIntList ids;
    std::vector<std::shared_ptr<bt::SharedVariable>> any;
    std::vector<std::shared_ptr<bt::Conditional>> conditions;

    static void Reflect(engine::TypeBuilder<Fields>& type) {
        type.Name("Test.Fields").Base<bt::Action>();
        type.Field("speed", &Fields::speed);
        type.Field("count", &Fields::count);
        type.Field("offset", &Fields::offset);
        type.Field("bias", &Fields::bias);
        type.Field("target", &Fields::target);
        type.Field("store", &Fields::store);
        type.Field("ids", &Fields::ids);
        type.Field("any", &Fields::any);
        type.Field("conditions", &Fields::conditions);
    }
};

// Disables its own tree from inside the tree's tick, answering `result` all the same.
class SelfDisable : public bt::Action {
public:
    int32_t result = 3;
    bt::TaskStatus OnUpdate() override {
        Owner()->DisableBehavior();
        return static_cast<bt::TaskStatus>(result);
    }
    static void Reflect(engine::TypeBuilder<SelfDisable>& type) {
        type.Name("Test.SelfDisable").Base<bt::Action>();
        type.Field("result", &SelfDisable::result);
    }
};

// Throws from its first update, succeeds after.
class ThrowOnce : public bt::Action {
public:
    bt::TaskStatus OnUpdate() override {
        if (!thrown_) {
            thrown_ = true;
            throw std::runtime_error("first update");
        }
        return bt::TaskStatus::Success;
    }
    static void Reflect(engine::TypeBuilder<ThrowOnce>& type) { type.Name("Test.ThrowOnce").Base<bt::Action>(); }

private:
    bool thrown_ = false;
};

class Always : public bt::Conditional {
public:
    static void Reflect(engine::TypeBuilder<Always>& type) { type.Name("Test.Always").Base<bt::Conditional>(); }
};

inline void RegisterTestTypes() {
    auto& r = engine::TypeRegistry::BuiltIn();
    r.Register<Probe>();
    r.Register<PlainProbe>();
    r.Register<Gate>();
    r.Register<TickOther>();
    r.Register<Fields>();
    r.Register<Always>();
    r.Register<SelfDisable>();
    r.Register<ThrowOnce>();
}

// An empty engine, the test types, a clean journal and a log capture.
class BehaviorTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Application::Reset();
        RegisterTestTypes();
        Journal().clear();
    }
    void TearDown() override { engine::Application::Reset(); }

    // A tree on a new object, built from `json`, start-when-enabled off.
    bt::BehaviorTree* MakeTree(const std::string& json, const std::string& name = "tree") {
        auto* go = engine::GameObject::Create(name);
        auto* tree = go->AddComponent<bt::BehaviorTree>();
        tree->SetStartWhenEnabled(false);
        tree->SetAsset(bt::BehaviorTreeAsset::FromJson(json));
        return tree;
    }
    static std::vector<std::string> TakeJournal() {
        auto out = Journal();
        Journal().clear();
        return out;
    }

    engine::LogCapture log;
};

}  // namespace bttest
