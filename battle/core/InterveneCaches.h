#pragma once

#include <string>

namespace Project::BattleModule {

// One resolved damage or heal request as handed to an intervene handler.
struct InterveneCaches {
    std::string name;
    int sender = 0;
    int receiver = 0;
    bool damageCriticleResult = false;
    bool damageDodgeResult = false;
    bool damageImmuneResult = false;
    float damageResult = 0.0f;
    float actualAppliedDamage = 0.0f;
    float healingResult = 0.0f;
    bool hasAddonAttack = false;
    bool hasAddonSkill = false;
    bool hasAddonMelee = false;
    bool hasAddonRanged = false;
};

}  // namespace Project::BattleModule
