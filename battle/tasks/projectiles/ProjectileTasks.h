#pragma once

#include "battle/core/BattleEnums.h"
#include "battle/core/FighterComponents.h"
#include "battle/core/SharedFighter.h"
#include "battle/tasks/BaseAction.h"
#include "battle/tasks/BattleTask.h"
#include "battle/tasks/projectiles/FighterCreation.h"
#include "platform/behavior/SharedVariables.h"
#include "platform/core/ObjectTemplate.h"
#include "platform/core/Ref.h"

namespace engine {
class TypeRegistry;
}

namespace Project::BattleModule::BehaviourTasks {

// The own fighter emits a projectile of its template, placed in a datum frame given by
// vectors (plain twin) or at a live datum fighter (ByTarget twin). A global projectile is
// made once per template; later runs hand its entity back and change nothing. Failure
// without a template or when no projectile could be made; Success otherwise, also when the
// datum fighter is gone (nothing made).
template <bool ByTarget>
class EmitProjectileTask : public BattleTask<BaseAction, FighterTransform> {
public:
    engine::Ref<engine::ObjectTemplate> projectileTemplate;
    bool useCharacterModel = false;
    bt::SharedString characterModelId;
    RaceOption raceOption = RaceOption::FromSource;
    bt::SharedVector3 datumPosition;
    bt::SharedVector3 datumEulerAngles;
    SharedFighter datumTarget;
    bool includeDatumRotation = false;
    bt::SharedVector3 offset;
    bool setRotation = false;
    bool enablePush = false;
    bt::SharedFloat pushRadius;
    bt::SharedBool isAutoDestroy;
    bt::SharedFloat autoDestroyTime;
    bt::SharedBool isGlobal;
    SharedFighter storeValue;
    bool clearBeforeStore = true;

    bt::TaskStatus OnUpdateInherit() override;
    static void Reflect(engine::TypeBuilder<EmitProjectileTask>& type);
};
using EmitProjectileWithPosition = EmitProjectileTask<false>;
using EmitProjectileWithTarget = EmitProjectileTask<true>;

// The own fighter summons a minion of its template, placed in a datum frame (plain twin) or
// at a live datum fighter (ByTarget twin); levels, additions and resistances come from the
// summoner or from the task as its switches say. Failure without a template or when no
// minion could be made; Success otherwise, also when the datum fighter is gone.
template <bool ByTarget>
class SummonMinionTask : public BattleTask<BaseAction, FighterTransform, FighterSource> {
public:
    engine::Ref<engine::ObjectTemplate> minionTemplate;
    bt::SharedString characterId;
    bt::SharedBool useCustomSkinId;
    bt::SharedString skinId;
    bt::SharedBool useSummonerLevel{true};
    bt::SharedInt minionLevel{1};
    bt::SharedBool useSummonerExtraQuality{true};
    bt::SharedInt minionExtraQuality;
    bt::SharedBool skill_1_useSummonerLevel{true};
    bt::SharedInt minionSkill_1_Level{1};
    bt::SharedBool skill_2_useSummonerLevel{true};
    bt::SharedInt minionSkill_2_Level{1};
    bt::SharedBool skill_3_useSummonerLevel{true};
    bt::SharedInt minionSkill_3_Level{1};
    bt::SharedBool skill_4_useSummonerLevel{true};
    bt::SharedInt minionSkill_4_Level{1};
    bt::SharedBool addition_hp_useSummoner{true};
    bt::SharedFloat minionAdditionHP{0.0f};
    bt::SharedBool addition_atk_useSummoner{true};
    bt::SharedFloat minionAdditionATK{0.0f};
    bt::SharedBool addition_def_useSummoner{true};
    bt::SharedFloat minionAdditionDEF{0.0f};
    bt::SharedBool addition_cd_useSummoner{true};
    bt::SharedFloat minionAdditionCD{0.0f};
    bt::SharedBool addition_resistance_useSummoner{true};
    int minionAdditionResistanceType = 0;
    bt::SharedFloat minionAdditionResistanceIncrease;
    bt::SharedBool propAdditionUseSummoner{false};
    bt::SharedFloat minionHPAdjust{1.0f};
    bt::SharedFloat minionHPAdjustAdd{0.0f};
    bt::SharedFloat minionATKAdjust{1.0f};
    bt::SharedFloat minionATKAdjustAdd{0.0f};
    bt::SharedFloat minionDEFAdjust{1.0f};
    bt::SharedFloat minionDEFAdjustAdd{0.0f};
    bt::SharedVector3 datumPosition;
    bt::SharedVector3 datumEulerAngles;
    SharedFighter datumTarget;
    bool includeDatumRotation = false;
    bt::SharedVector3 offset;
    bool setRotation = false;
    SharedFighter storeValue;
    bool clearBeforeStore = true;

    bt::TaskStatus OnUpdateInherit() override;
    static void Reflect(engine::TypeBuilder<SummonMinionTask>& type);

private:
    void CopyResistances(int minion);
};
using SummonMinionWithPosition = SummonMinionTask<false>;
using SummonMinionWithTarget = SummonMinionTask<true>;

void RegisterProjectileTasks(engine::TypeRegistry& registry);

}  // namespace Project::BattleModule::BehaviourTasks
