/*
 * Emits a projectile from a template, while the Datum parameter decides where it is placed: at a
 * position from the tree or at a fighter. OnUpdateInherit first looks for an existing global
 * projectile and calls emit only if it has none. emit creates the fighter, records a global one,
 * places it and queues its optional removal. New and reused projectiles both reach the tree
 * through StoreCreated.
 */
#include "battle/tasks/creation/EmitProjectileTasks.h"

#include "battle/tasks/creation/CharacterCreationTasks.h"
#include "battle/view/fighters/FighterView.h"
#include "battle/world/BattleWorld.h"
#include "platform/physics2d/Physics2DComponents.h"

namespace Project::BattleModule::BehaviourTasks {

// For a TargetDatum, datum must be a live fighter, which OnUpdateInherit has tested; a
// PositionDatum ignores the -1 it passes.
template <class Datum>
int EmitProjectileTask<Datum>::emit(int datum) {
    BattleWorld* battle = CreatingBattleWorld(GetBattleWorld());
    if (!battle) return -1;
    FighterDescriptor::ProjectileDescription d;
    d.projectileTemplate = projectileTemplate;
    d.emitter = SelfOrSingle(isEmitterSelf.Value(), emitter);
    d.sourceBehavior = Owner();
    int projectile = -1;
    FighterView* view = nullptr;
    battle->CreateProjectileFighter(d, useCharacterModel ? characterModelId.Value() : std::string(), raceOption,
                                    projectile, view);
    if (projectile < 0 || !view) return -1;

    SharedData& s = shared();
    // The two maps mirror each other, template to entity and entity to template, so they must
    // change together. An entry that is already there is kept.
    if (isGlobal.Value() && !s.globalProjectilesTemplate.contains(projectileTemplate)) {
        s.globalProjectilesTemplate.set(projectileTemplate, projectile);
        s.globalProjectilesEntity.set(projectile, projectileTemplate);
    }
    Datum::Place(s, datum, projectile, *view, offset.Value(), setRotation);
    // Switched directly: the view's own switch keeps its colliders off.
    if (auto* push = enablePush ? view->pushCollider.get() : nullptr) {
        push->SetEnabled(true);
        push->SetRadius(pushRadius.Value());
    }
    if (isAutoDestroy.Value()) {
        // The request sits on an entity of its own and names the projectile. It is made only along
        // with a new projectile, so a run that reuses a global one neither repeats nor extends it.
        auto& removal = pool<BattleModule::RemoveFighter>().Add(ecs().NewEntity());
        removal.entity = projectile;
        removal.delayTime = autoDestroyTime.Value();
        removal.playDeathMotion = false;
    }
    return projectile;
}

template <class Datum>
bt::TaskStatus EmitProjectileTask<Datum>::OnUpdateInherit() {
    if (!projectileTemplate || !bound()) return bt::TaskStatus::Failure;
    int projectile = -1;
    if (isGlobal.Value())
        if (const int* global = shared().globalProjectilesTemplate.get(projectileTemplate)) projectile = *global;
    const int datum = Datum::DatumFighter();
    // A reused global projectile skips this block: it is not moved, and neither datum nor emitter
    // is tested. For a PositionDatum kNeedsFighter is false, so its datum of -1 does not stop the
    // emit.
    if (projectile == -1 && (!Datum::kNeedsFighter || IsEntityFighterAndAlive(datum))) {
        projectile = emit(datum);
        if (projectile < 0) return bt::TaskStatus::Failure;
    }
    if (projectile != -1) StoreCreated(storeValue, clearBeforeStore, projectile);
    return bt::TaskStatus::Success;
}

// The datum's kName completes the type name, for example EmitProjectileWithTargetWith, and
// Datum::Reflect adds the datum's own fields to the same type.
template <class Datum>
void EmitProjectileTask<Datum>::Reflect(engine::TypeBuilder<EmitProjectileTask>& type) {
    using T = EmitProjectileTask;
    type.Name(std::string(kTaskNamespace) + "EmitProjectile" + Datum::kName).template Base<BaseAction>();
    type.Field("isEmitterSelf", &T::isEmitterSelf);
    type.Field("emitter", &T::emitter);
    type.Field("projectileTemplate", &T::projectileTemplate);
    type.Field("useCharacterModel", &T::useCharacterModel);
    type.Field("characterModelId", &T::characterModelId);
    type.Field("raceOption", &T::raceOption);
    type.Field("offset", &T::offset);
    type.Field("setRotation", &T::setRotation);
    type.Field("enablePush", &T::enablePush);
    type.Field("pushRadius", &T::pushRadius);
    type.Field("isAutoDestroy", &T::isAutoDestroy);
    type.Field("autoDestroyTime", &T::autoDestroyTime);
    type.Field("isGlobal", &T::isGlobal);
    type.Field("storeValue", &T::storeValue);
    type.Field("clearBeforeStore", &T::clearBeforeStore);
    Datum::Reflect(type);
}

// The member bodies are visible only here, so a further datum type needs a line here and an extern
// one in the header.
template class EmitProjectileTask<PositionDatum>;
template class EmitProjectileTask<TargetDatum>;

}  // namespace Project::BattleModule::BehaviourTasks
