#pragma once

#include "battle/core/FighterComponents.h"
#include "battle/core/SharedFighter.h"
#include "battle/tasks/BaseAction.h"
#include "battle/tasks/BattleTask.h"
#include "battle/tasks/creation/FighterPlacement.h"
#include "platform/behavior/SharedVariables.h"
#include "platform/core/ObjectTemplate.h"
#include "platform/core/Ref.h"

namespace Project::BattleModule::BehaviourTasks {

// Summons one minion for the own fighter (or the first member of target) from minionTemplate,
// each value the summoner's or the tree's, places it at the datum and stores it. Failure
// without a template or when the summoner is no live fighter; a TargetDatum that is no live
// fighter gives Success with no effect. The factory enables the minion's tree.
template <class Datum>
class SummonMinionTask : public BattleTask<BaseAction, FighterTransform, FighterSource>, public Datum {
public:
    bt::SharedBool isTargetSelf{true};
    SharedFighter target;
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
    bt::SharedFloat minionAdditionHP;
    bt::SharedBool addition_atk_useSummoner{true};
    bt::SharedFloat minionAdditionATK;
    bt::SharedBool addition_def_useSummoner{true};
    bt::SharedFloat minionAdditionDEF;
    bt::SharedBool addition_cd_useSummoner{true};
    bt::SharedFloat minionAdditionCD;
    bt::SharedBool addition_resistance_useSummoner{true};
    int minionAdditionResistanceType = 0;
    bt::SharedFloat minionAdditionResistanceIncrease;
    bt::SharedBool propAdditionUseSummoner{false};
    bt::SharedFloat minionHPAdjust{1.0f};
    bt::SharedFloat minionATKAdjust{1.0f};
    bt::SharedFloat minionDEFAdjust{1.0f};
    bt::SharedFloat minionHPAdjustAdd;
    bt::SharedFloat minionATKAdjustAdd;
    bt::SharedFloat minionDEFAdjustAdd;
    bt::SharedVector3 offset;
    bool setRotation = false;
    SharedFighter storeValue;
    bool clearBeforeStore = true;

    bt::TaskStatus OnUpdateInherit() override;
    static void Reflect(engine::TypeBuilder<SummonMinionTask>& type);

private:
    // The summoner's source fighter, or the summoner itself.
    [[nodiscard]] int sourceOf(int summoner) const;
    [[nodiscard]] std::string modelId(int source) const;
    void copyResistance(int summoner, int minion) const;
};

using SummonMinionWithPositionWith = SummonMinionTask<PositionDatum>;
using SummonMinionWithTargetWith = SummonMinionTask<TargetDatum>;

extern template class SummonMinionTask<PositionDatum>;
extern template class SummonMinionTask<TargetDatum>;

}  // namespace Project::BattleModule::BehaviourTasks
