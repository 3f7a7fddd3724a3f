#pragma once

#include <string>

#include <glm/vec3.hpp>

#include "battle/core/BattleEnums.h"
#include "battle/core/ContainerPools.h"

namespace Project::BattleModule {

// What a dead character leaves: enough to create it again.
struct DeathNote {
    int originalEntity = 0;
    std::string id;
    std::string modelId;
    int level = 0;
    int extraQuality = 0;
    int skill_1_Level = 0;
    int skill_2_Level = 0;
    int skill_3_Level = 0;
    int skill_4_Level = 0;
    float additionPropHP = 0.0f;
    float additionPropATK = 0.0f;
    float additionPropDEF = 0.0f;
    float additionCooldown = 0.0f;
    // Resistance key -> value; pooled.
    IntFloatDictionary* additionResistance = nullptr;
    Party party = Party::Player;
    Race race = Race::craft;
    float hpAdjust = 0.0f;
    float hpAdjustAdd = 0.0f;
    float atkAdjust = 0.0f;
    float atkAdjustAdd = 0.0f;
    float defAdjust = 0.0f;
    float defAdjustAdd = 0.0f;
    float propAdd_ExtraHP = 0.0f;
    float propAdd_ExtraDEF = 0.0f;
    float propAdd_ExtraATK = 0.0f;
    int propAdd_Skill_01 = 0;
    int propAdd_Skill_02 = 0;
    int propAdd_Skill_03 = 0;
    int propAdd_Skill_04 = 0;
    // Outer-buff keys; pooled.
    StringList* propAdd_buffs = nullptr;
    int cell = -1;
    int deathCount = 0;
    glm::vec3 position{0.0f};
    glm::vec3 eulerAngles{0.0f};
    std::string statisticsId;

    static void AutoReset(DeathNote& c);
};

// Tag on a death-note entity: discard it.
struct RemoveDeathNote {};

}  // namespace Project::BattleModule
