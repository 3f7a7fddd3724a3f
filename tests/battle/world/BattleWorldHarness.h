#pragma once

// A battle world without a full set-up, for tests of the scheduler and of the systems: a scene
// with the world and its view pool, a shared context with the filters and pools, and a system
// list of recording systems (or of the systems a test hands in). The real-time clock is a
// number the test moves.

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "battle/core/BattleComponents.h"
#include "battle/core/SharedData.h"
#include "battle/view/fighters/FighterView.h"
#include "battle/view/fighters/FighterViewPool.h"
#include "battle/world/BattleWorld.h"
#include "foundation/scene/ObjectReference.h"
#include "platform/behavior/BehaviorTree.h"
#include "platform/behavior/BehaviorTreeAsset.h"
#include "platform/behavior/SharedVariables.h"
#include "platform/behavior/Task.h"
#include "platform/core/Application.h"
#include "platform/core/GameObject.h"
#include "platform/core/ObjectTemplate.h"
#include "platform/core/Time.h"
#include "platform/core/TypeRegistry.h"
#include "platform/ecs/ISystem.h"
#include "platform/ecs/Systems.h"
#include "platform/ecs/World.h"

namespace Project::BattleModule::worldtest {

// What ran, in order: "S<position>" for a system run, "I<position>" for its Init and
// "T<entity>" for a fighter's tree tick.
inline std::vector<std::string>& Journal() {
    static std::vector<std::string> journal;
    return journal;
}

// A system at a run position (1-based) that notes its hooks and then runs its action, if any.
class RecordingSystem final : public ecs::ISystem {
public:
    using Action = std::function<void(ecs::Systems&)>;
    RecordingSystem(int position, Action action) : position_(position), action_(std::move(action)) {}
    void Init(ecs::Systems&) override { Journal().push_back("I" + std::to_string(position_)); }
    void Run(ecs::Systems& systems) override {
        Journal().push_back("S" + std::to_string(position_));
        if (action_) action_(systems);
    }

private:
    int position_;
    Action action_;
};

// What every tree tick does after noting it (a test's cost of a tick), if anything.
inline std::function<void()>& OnTreeTick() {
    static std::function<void()> action;
    return action;
}

// A tree task that notes the tree's "entity" variable each time it runs; it keeps running,
// so the tree runs it again at every tick.
class RecordTick final : public bt::Action {
public:
    bt::SharedInt entity;
    bt::TaskStatus OnUpdate() override {
        Journal().push_back("T" + std::to_string(entity.Value()));
        if (OnTreeTick()) OnTreeTick()();
        return bt::TaskStatus::Running;
    }
    static void Reflect(engine::TypeBuilder<RecordTick>& type) {
        type.Name("Test.RecordTick").Base<bt::Action>();
        type.Field("entity", &RecordTick::entity);
    }
};

// The battle world with set-up's steps open to the harness.
class HarnessBattleWorld final : public BattleWorld {
public:
    // A fresh shared context, then the ECS world with the system list, filters and pools.
    void SetUpWithoutScene() {
        installSharedData(std::make_shared<SharedData>());
        buildEcsWorld();
    }
    // The effect manager over worldEffectRoot and the HUD's root.
    void SetUpEffects() { setupEffects(); }
};

class BattleWorldHarness : public ::testing::Test {
protected:
    static constexpr int kSystems = 112;

    void SetUp() override {
        Journal().clear();
        engine::TypeRegistry::BuiltIn().Register<RecordTick>();
        engine::Time::SetRealtimeClock([this] { return now; });
        root = engine::GameObject::Create("Battle");
        references = root->AddComponent<Morvant::Tools::ObjectReference>();
        pool = root->AddComponent<FighterViewPool>();
        pool->characterRoot = engine::GameObject::Create("Characters", root->transform())->transform();
        pool->physicsRoot = engine::GameObject::Create("Physics", root->transform())->transform();
        world = root->AddComponent<HarnessBattleWorld>();
        world->fighterViewPool = pool;
        world->systemListBuilder = [this](ecs::Systems& systems, const BattleSystemList::Settings& settings) {
            onBattleEnd = settings.onBattleEnd;
            if (buildSystems) {
                buildSystems(systems, settings);
                return;
            }
            for (int position = 1; position <= kSystems; ++position) {
                auto found = actions.find(position);
                systems.Add(std::make_unique<RecordingSystem>(position, found == actions.end() ? nullptr : found->second));
            }
        };
        treeTemplate = engine::ObjectTemplate::FromJson(R"({"name": "Recorder", "components": [{"type": "bt.BehaviorTree",
          "fields": {"tree": {"variables": [{"name": "entity", "kind": "SharedInt"}],
                              "root": {"type": "Test.RecordTick", "fields": {"entity": {"name": "entity"}}}}}}]})");
    }
    void TearDown() override {
        engine::Time::SetRealtimeClock(nullptr);
        OnTreeTick() = nullptr;
        engine::Application::Reset();
        Journal().clear();
    }

    // Builds the context and the ECS world; actions and buildSystems must be set before.
    void Build() {
        world->SetUpWithoutScene();
        shared = world->GetSharedData();
        ecs = world->GetEcsWorld();
        Journal().clear();
    }

    // A living character (FighterTransform, TagCharacter, the party tag) with a view in use,
    // its tree noting its ticks when withTree.
    int AddFighter(Party party = Party::Player, bool withTree = true, FighterView** viewOut = nullptr) {
        const int e = ecs->NewEntity();
        shared->FighterPropertyPool->Add(e).party = party;
        shared->FighterValuePool->Add(e);
        shared->TagCharacterPool->Add(e);
        if (party == Party::Player) shared->TagPlayerPartyPool->Add(e);
        else shared->TagEnemyPartyPool->Add(e);
        FighterView* view = pool->Allocate();
        view->SetParty(party);
        view->fighterEntity(e);
        auto& ft = shared->FighterTransformPool->Add(e);
        ft.view = view;
        ft.transform = view->transformCached();
        if (withTree) view->LoadAsMinion(engine::Ref<engine::ObjectTemplate>(treeTemplate.get()), nullptr);
        if (viewOut) *viewOut = view;
        return e;
    }

    void Steps(int count) {
        for (int i = 0; i < count; ++i) world->UpdateOnce();
    }
    // The journal since the last call, emptied.
    std::vector<std::string> Take() {
        std::vector<std::string> out;
        out.swap(Journal());
        return out;
    }
    // "S<from>" .. "S<to>".
    static std::vector<std::string> SystemRange(int from, int to) {
        std::vector<std::string> out;
        for (int i = from; i <= to; ++i) out.push_back("S" + std::to_string(i));
        return out;
    }

    double now = 100.0;
    engine::GameObject* root = nullptr;
    // The world's object-reference table.
    Morvant::Tools::ObjectReference* references = nullptr;
    FighterViewPool* pool = nullptr;
    HarnessBattleWorld* world = nullptr;
    SharedData* shared = nullptr;
    ecs::World* ecs = nullptr;
    std::shared_ptr<engine::ObjectTemplate> treeTemplate;
    // Per run position: what its recording system does after noting its run.
    std::map<int, RecordingSystem::Action> actions;
    // Replaces the recording systems (a test of real systems).
    BattleWorld::SystemListBuilder buildSystems;
    std::function<void(bool)> onBattleEnd;
};

}  // namespace Project::BattleModule::worldtest
