/*
 * Writes space and custom tags onto fighters as ECS components, where a missing component stands
 * for "off" or 0. The tasks choose their entities, skip ids that are not alive, and pass the rest
 * to two helpers: one for tags that are just present or absent, one for components holding an
 * integer. An unbound task changes nothing.
 */
#include "battle/tasks/space/SpaceTagTasks.h"

namespace Project::BattleModule::BehaviourTasks {
namespace {

// The tag present exactly when wanted.
template <class Tag>
void SetTag(ecs::Pool<Tag>& pool, int entity, bool wanted) {
    // A tag already present is left as it is, so running the task twice has the same effect as
    // running it once.
    if (wanted && !pool.Has(entity)) pool.Add(entity);
    else if (!wanted) pool.Del(entity);
}

// The component holding value in its field when value is non-zero, else gone.
template <class Component>
void SetBitsOrRemove(ecs::Pool<Component>& pool, int entity, int Component::*field, int value) {
    // Zero is stored as absence, so this helper leaves no component behind that holds 0.
    if (value == 0) {
        pool.Del(entity);
        return;
    }
    // An existing component is reused and its value overwritten, not merged: 6 written over 1
    // gives 6, not 7.
    Component& component = pool.Has(entity) ? pool.Get(entity) : pool.Add(entity);
    component.*field = value;
}

}  // namespace

template <bool With>
bt::TaskStatus SetPhaseSpaceTask<With>::OnUpdateInherit() {
    if (!this->bound()) return bt::TaskStatus::Success;
    // The plain twin passes true whatever isTargetSelf holds, so its target is not used.
    this->ForSelfOrMembers(!With || isTargetSelf.Value(), target, [&](int e) { DoUpdate(e); });
    return bt::TaskStatus::Success;
}

template <bool With>
void SetPhaseSpaceTask<With>::DoUpdate(int targetEntity) {
    // A set can still hold the id of an entity that has since gone, and the pools must not be
    // touched for it.
    if (!this->ecs().IsAlive(targetEntity)) return;
    SetTag(this->template pool<TagSpaceCombat>(), targetEntity, combatSpace);
    if (!this->ecs().IsAlive(targetEntity)) return;  // an entity holding only that tag is gone
    SetTag(this->template pool<TagSpaceAffect>(), targetEntity, affectSpace);
}

template <bool With>
void SetPhaseSpaceTask<With>::Reflect(engine::TypeBuilder<SetPhaseSpaceTask>& type) {
    type.Name(std::string(kTaskNamespace) + (With ? "SetPhaseSpaceWith" : "SetPhaseSpace")).template Base<BaseAction>();
    // Only the With twin exposes the choice of target; the plain twin registers just the two
    // flags.
    if constexpr (With) {
        type.Field("isTargetSelf", &SetPhaseSpaceTask::isTargetSelf);
        type.Field("target", &SetPhaseSpaceTask::target);
    }
    type.Field("combatSpace", &SetPhaseSpaceTask::combatSpace);
    type.Field("affectSpace", &SetPhaseSpaceTask::affectSpace);
}

// The member templates are defined in this source file, so both twins have to be instantiated here
// for other files to link against them.
template class SetPhaseSpaceTask<false>;
template class SetPhaseSpaceTask<true>;

bt::TaskStatus SetCustomSpace::OnUpdateInherit() {
    if (!bound()) return bt::TaskStatus::Success;
    ForSelfOrMembers(isTargetSelf.Value(), target, [&](int e) { DoUpdate(e); });
    return bt::TaskStatus::Success;
}

void SetCustomSpace::DoUpdate(int targetEntity) {
    if (ecs().IsAlive(targetEntity)) SetBitsOrRemove(pool<TagSpaceCustom>(), targetEntity, &TagSpaceCustom::mask, mask);
}

void SetCustomSpace::Reflect(engine::TypeBuilder<SetCustomSpace>& type) {
    type.Name(std::string(kTaskNamespace) + "SetCustomSpace").Base<BaseAction>();
    type.Field("isTargetSelf", &SetCustomSpace::isTargetSelf);
    type.Field("target", &SetCustomSpace::target);
    type.Field("mask", &SetCustomSpace::mask);
}

bt::TaskStatus SetCustomTag::OnUpdateInherit() {
    if (!bound()) return bt::TaskStatus::Success;
    targets.Value()->Multiple().ForEach([&](int e) {
        // The life test is made per member, so one dead id does not stop the others from being
        // tagged.
        if (ecs().IsAlive(e)) SetBitsOrRemove(pool<TagCustom>(), e, &TagCustom::value, tagValue);
    });
    return bt::TaskStatus::Success;
}

void SetCustomTag::Reflect(engine::TypeBuilder<SetCustomTag>& type) {
    type.Name(std::string(kTaskNamespace) + "SetCustomTag").Base<BaseAction>();
    type.Field("targets", &SetCustomTag::targets);
    type.Field("tagValue", &SetCustomTag::tagValue);
}

}  // namespace Project::BattleModule::BehaviourTasks
