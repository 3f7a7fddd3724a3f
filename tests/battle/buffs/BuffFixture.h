#pragma once

#include <functional>
#include <map>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "battle/world/BattleSystemList.h"
#include "battle/core/BattleTags.h"
#include "battle/core/BuffComponents.h"
#include "battle/core/ContainerPools.h"
#include "battle/core/FighterComponents.h"
#include "battle/core/RequestComponents.h"
#include "battle/core/SharedData.h"
#include "battle/core/SharedDataFixture.h"
#include "battle/core/SpecialBuffComponents.h"
#include "battle/systems/BattleHelper.h"
#include "battle/systems/BuffDurationSystem.h"
#include "battle/systems/CacheHPVariationSystem.h"
#include "battle/systems/UpdateHPVariationSystem.h"
#include "platform/ecs/FilterBuilder.h"
#include "platform/ecs/Systems.h"
#include "platform/ecs/World.h"

namespace bufftest {

using namespace Project::BattleModule;

// A battle world whose system list holds the 89 buff systems at their places, and the battle
// systems they meet without further set-up: the duration count (8) and the HP rescale (26, 110).
// The other places hold stand-ins that run what a test puts under their position.
class BuffFixture : public ::testing::Test {
protected:
    static constexpr int kListLength = 112;

    class StandIn final : public ecs::ISystem {
    public:
        StandIn(BuffFixture& fixture, int position) : fixture_(fixture), position_(position) {}
        void Run(ecs::Systems&) override {
            auto found = fixture_.standIns.find(position_);
            if (found != fixture_.standIns.end() && found->second) found->second();
        }

    private:
        BuffFixture& fixture_;
        int position_;
    };

    void SetUp() override {
        ResetAllContainerPoolsForTests();
        shared->deltaTime = 0.1f;
        systems = std::make_unique<ecs::Systems>(world, shared);
        for (int position = 1; position <= kListLength; ++position) systems->Add(SystemAt(position));
        systems->Init();
        // Set-up fills the context's pools after every Init, as the battle world does.
        battletest::FillSharedPools(*shared, world);
    }
    void TearDown() override {
        world.DelAllEntities();
        ResetAllContainerPoolsForTests();
    }

    void Tick() { systems->Run(); }

    // A living character with the given unbuffed maximum HP, at full HP.
    int NewCharacter(float baseHP = 1000.0f) {
        const int e = world.NewEntity();
        world.GetPool<TagCharacter>().Add(e);
        world.GetPool<FighterTransform>().Add(e);
        FighterProperty& property = world.GetPool<FighterProperty>().Add(e);
        property.baseHP = baseHP;
        property.hpAdjust = 1.0f;
        property.atkAdjust = 1.0f;
        property.defAdjust = 1.0f;
        world.GetPool<FighterValue>().Add(e).currentHP = baseHP;
        return e;
    }
    // A fighter carrying these mark bits (8192 refuses debuffs).
    void SetMarks(int fighter, int mask) {
        auto& marks = world.GetPool<BuffMark>();
        (marks.Has(fighter) ? marks.Get(fighter) : marks.Add(fighter)).markMask = mask;
    }
    void Immunize(int fighter) { SetMarks(fighter, static_cast<int>(BuffMarkStatus::ImmuneDebuff)); }
    // Destroys a fighter as the fighter removal does (its aggregates go with it).
    void RemoveFromBattle(int fighter) { world.DelEntity(fighter); }

    template <class Request>
    Request& NewRequest(int target) {
        Request& request = world.GetPool<Request>().Add(world.NewEntity());
        request.targetEntity = target;
        return request;
    }
    // A request for several targets: the list rides on the request entity.
    template <class Request>
    Request& NewListRequest(const std::vector<int>& targets) {
        const int e = world.NewEntity();
        Request& request = world.GetPool<Request>().Add(e);
        request.targetEntity = e;
        IntList* list = IntListPool::Allocate();
        *list = targets;
        world.GetPool<TargetEntities>().Add(e).Targets = list;
        return request;
    }

    // The buff entities that carry T, in id order.
    template <class T>
    std::vector<int> EntitiesWith() {
        std::vector<int> out;
        for (int e = 0; e < world.GetEntityIdCount(); ++e) {
            if (world.GetPool<T>().Has(e)) out.push_back(e);
        }
        return out;
    }
    template <class T>
    int Count() {
        return world.GetPool<T>().GetCount();
    }
    template <class T>
    T& Get(int entity) {
        return world.GetPool<T>().Get(entity);
    }
    template <class T>
    bool Has(int entity) {
        return world.GetPool<T>().Has(entity);
    }
    void Flag(int buff) { world.GetPool<RemoveBuffFlag>().Add(buff); }
    BuffDataHeader& Header(int buff) { return Get<BuffDataHeader>(buff); }
    const std::vector<int>& Targets(int buff) { return *Get<TargetEntities>(buff).Targets; }
    std::vector<int> List(const IntList* list) { return list ? *list : std::vector<int>{}; }

    ecs::World world;
    std::shared_ptr<SharedData> shared = std::make_shared<SharedData>();
    std::unique_ptr<ecs::Systems> systems;
    std::map<int, std::function<void()>> standIns;

private:
    std::unique_ptr<ecs::ISystem> SystemAt(int position) {
        if (std::unique_ptr<ecs::ISystem> buffSystem = BattleSystemList::MakeBuffSystem(position)) return buffSystem;
        switch (position) {
            case 8: return std::make_unique<BuffDurationSystem>();
            case 26: return std::make_unique<CacheHPVariationSystem>();
            case 110: return std::make_unique<UpdateHPVariationSystem>();
            default: return std::make_unique<StandIn>(*this, position);
        }
    }
};

}  // namespace bufftest
