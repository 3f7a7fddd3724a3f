#pragma once

#include <memory>
#include <vector>

namespace ecs {
class ISystem;
}  // namespace ecs

namespace Project::BattleModule {

// The 89 buff systems (45 appliers, 44 removers) at their places in the battle's list of 112
// systems. The named types are in StatBuffSystems.h, DodgeBuffSystems.h, ImmuneBuffSystems.h,
// DamageClampBuffSystems.h, LockHPBuffSystems.h, MarkBuffSystems.h, StackBuffSystems.h,
// AddBuffIncreaseShieldSystem.h and DamageThresholdGuardSystems.h.
class BuffSystemList {
public:
    struct Entry {
        // Place in the battle's system list, from 1.
        int runPosition;
        // The system's type name.
        const char* name;
        std::unique_ptr<ecs::ISystem> (*make)();
    };

    static constexpr int kSystemCount = 89;

    // Every buff system, in run order.
    static const std::vector<Entry>& Entries();
    // A new buff system for a place of the list; null for a place that holds a battle system.
    static std::unique_ptr<ecs::ISystem> Make(int runPosition);
};

}  // namespace Project::BattleModule
