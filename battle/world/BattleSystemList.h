#pragma once

#include <functional>
#include <memory>
#include <span>

namespace ecs {
class ISystem;
class Systems;
}  // namespace ecs

namespace Project::BattleModule {

// The battle's ordered system list: the order in which a tick consumes its requests, so it is
// part of the battle's rules. A request made by a system reaches earlier systems in the next
// tick; one made by a tree in the tick's tree phase is consumed in the same tick.
class BattleSystemList {
public:
    // What the two configured systems are given before they are added.
    struct Settings {
        // Bounds of the attack-speed factor (the attack-interval system).
        float attackSpeedMin = 0.0f;
        float attackSpeedMax = 0.0f;
        // Ends the battle with the player's result (the battle-result system).
        std::function<void(bool result)> onBattleEnd;
    };

    // The battle's own systems and the buff appliers and removers between them.
    enum class Family { Battle, Buff };

    struct Entry {
        // Place in the list, from 1.
        int runPosition;
        // The system's type name.
        const char* name;
        Family family;
        std::unique_ptr<ecs::ISystem> (*make)(const Settings&);
    };

    static constexpr int kSystemCount = 112;
    static constexpr int kBuffSystemCount = 89;

    // Every system, in run order.
    static std::span<const Entry> Entries();
    // Adds the 112 systems in run order, the attack-interval system (3) and the battle-result
    // system (112) configured with the settings.
    static void Add(ecs::Systems& systems, const Settings& settings);
    // A new buff system for a place of the list; null for a place that holds a battle system.
    static std::unique_ptr<ecs::ISystem> MakeBuffSystem(int runPosition);
};

}  // namespace Project::BattleModule
