#pragma once

#include <tuple>

#include "battle/core/SharedData.h"
#include "battle/core/SharedFighter.h"
#include "battle/tasks/BattleBinding.h"
#include "platform/ecs/World.h"

namespace Project::BattleModule::BehaviourTasks {

// A game task bound to its battle: set-up binds the world (once per battle world), caches the
// pools of `Cached` from it and rereads the own entity. Until bound, and once the battle world
// is gone, bound() is false and the task must not touch pools.
template <class Base, class... Cached>
class BattleTask : public Base, protected BattleBinding {
public:
    void OnAwakeInherit() override {
        if (BindBattle(*this)) pools_ = std::tuple<ecs::Pool<Cached>*...>{&world()->template GetPool<Cached>()...};
        BindEntity(*this);
        OnBound();
    }

protected:
    BattleTask() = default;

    // Extra set-up after the binding, at every set-up.
    virtual void OnBound() {}

    [[nodiscard]] bool bound() const { return world() && sharedData(); }
    // Only while bound.
    [[nodiscard]] ecs::World& ecs() const { return *world(); }
    [[nodiscard]] SharedData& shared() const { return *sharedData(); }
    template <class T>
    [[nodiscard]] ecs::Pool<T>& pool() const {
        return *std::get<ecs::Pool<T>*>(pools_);
    }

    // The own fighter when self, else the first member of target (-1 when empty).
    [[nodiscard]] int SelfOrSingle(bool self, const SharedFighter& target) const {
        return self ? entity : target.Value()->Single();
    }
    // The own fighter when self (untested), else the first member of target when it is a live
    // fighter; -1 otherwise.
    [[nodiscard]] int SelfOrLiveSingle(bool self, const SharedFighter& target) const {
        if (self) return entity;
        const int single = target.Value()->Single();
        return IsEntityFighterAndAlive(single) ? single : -1;
    }
    // Runs act on the own fighter when self, else on each live fighter of target in place order.
    template <class Act>
    void ForSelfOrTargets(bool self, const SharedFighter& target, Act&& act) const {
        if (self) {
            act(entity);
            return;
        }
        ForLiveTargets(target, act);
    }
    // Runs act on the own fighter when self, else on every member of target in place order,
    // alive or not: act tests what it needs.
    template <class Act>
    void ForSelfOrMembers(bool self, const SharedFighter& target, Act&& act) const {
        if (self) {
            act(entity);
            return;
        }
        target.Value()->Multiple().ForEach(act);
    }
    // Runs act on each live fighter of target in place order.
    template <class Act>
    void ForLiveTargets(const SharedFighter& target, Act&& act) const {
        target.Value()->Multiple().ForEach([&](int member) {
            if (IsEntityFighterAndAlive(member)) act(member);
        });
    }
    // The component on the entity, added when missing.
    template <class T>
    static T& AddOrGet(ecs::Pool<T>& pool, int entity) {
        return pool.Has(entity) ? pool.Get(entity) : pool.Add(entity);
    }

private:
    std::tuple<ecs::Pool<Cached>*...> pools_{};
};

// The namespace part of every task's full type name.
inline constexpr const char* kTaskNamespace = "Project.BattleModule.BehaviourTasks.";

}  // namespace Project::BattleModule::BehaviourTasks
