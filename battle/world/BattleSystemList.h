#pragma once

#include <functional>

namespace ecs {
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

    static constexpr int kSystemCount = 112;

    // Adds the 112 systems in run order, the attack-interval system (3) and the battle-result
    // system (112) configured with the settings.
    static void Add(ecs::Systems& systems, const Settings& settings);
};

}  // namespace Project::BattleModule
