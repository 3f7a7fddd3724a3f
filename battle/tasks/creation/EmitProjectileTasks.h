#pragma once

#include "battle/core/BattleEnums.h"
#include "battle/core/FighterComponents.h"
#include "battle/core/RequestComponents.h"
#include "battle/core/SharedFighter.h"
#include "battle/tasks/BaseAction.h"
#include "battle/tasks/BattleTask.h"
#include "battle/tasks/creation/FighterPlacement.h"
#include "platform/behavior/SharedVariables.h"
#include "platform/core/ObjectTemplate.h"
#include "platform/core/Ref.h"

namespace Project::BattleModule::BehaviourTasks {

// Emits one projectile for the own fighter (or the first member of emitter) from
// projectileTemplate, places it at the datum and stores it; optionally with a push collider
// and a removal after autoDestroyTime. With isGlobal the battle keeps one projectile per
// template, which later runs hand back instead of creating another. Failure without a
// template or when the emitter is no live fighter; a TargetDatum that is no live fighter
// gives Success with no effect.
template <class Datum>
class EmitProjectileTask : public BattleTask<BaseAction, BattleModule::RemoveFighter, FighterTransform>, public Datum {
public:
    bt::SharedBool isEmitterSelf{true};
    SharedFighter emitter;
    engine::Ref<engine::ObjectTemplate> projectileTemplate;
    bool useCharacterModel = false;
    bt::SharedString characterModelId;
    RaceOption raceOption = RaceOption::FromSource;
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

private:
    // The new projectile placed and set up, or -1 when the emitter is no live fighter.
    int emit(int datum);
};

using EmitProjectileWithPositionWith = EmitProjectileTask<PositionDatum>;
using EmitProjectileWithTargetWith = EmitProjectileTask<TargetDatum>;

extern template class EmitProjectileTask<PositionDatum>;
extern template class EmitProjectileTask<TargetDatum>;

}  // namespace Project::BattleModule::BehaviourTasks
