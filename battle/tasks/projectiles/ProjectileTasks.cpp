/*
 * Tasks that emit projectiles and summon minions, each in a form placed from fixed coordinates and
 * a form placed from a datum fighter, chosen by the ByTarget parameter. An update checks its
 * template and binding, settles the datum, has the battle world create the fighter, places it and
 * stores its id. A missing template, binding or view gives Failure, while a datum that is no live
 * fighter gives Success with nothing created. FighterCreation does the shared work, and the task's
 * own entity acts as emitter or summoner.
 */
#include "battle/tasks/projectiles/ProjectileTasks.h"

#include <optional>

#include "battle/core/BattleHelper.h"
#include "battle/core/ContainerPools.h"
#include "battle/view/fighters/FighterView.h"
#include "battle/world/BattleWorld.h"
#include "battle/world/FighterDescriptor.h"
#include "platform/core/TypeRegistry.h"

namespace Project::BattleModule::BehaviourTasks {
namespace {

// Where a new fighter goes: the datum fighter's place (ByTarget) or the datum frame, turned
// like the datum when setRotation.
template <bool ByTarget, class Task>
FighterCreation::Place PlaceFor(const Task& task, SharedData& sharedData, int datum) {
    // The task and the shared data are captured by reference, so the callable must not outlive the
    // update that builds it; both users run it before they return. The fields are read when it
    // runs, after the fighter has been created.
    return [&task, &sharedData, datum](FighterView& view, int entity) {
        glm::vec3 position;
        std::optional<glm::vec3> angles;
        if constexpr (ByTarget) {
            position = FighterCreation::FromDatum(sharedData, datum, task.offset.Value(), task.includeDatumRotation);
            // The datum's heading is used for the new fighter's angles independently of
            // includeDatumRotation, which affects the offset alone. One can be on without the
            // other.
            if (task.setRotation) angles = FighterCreation::DatumEulerAngles(sharedData, datum);
        } else {
            position = FighterCreation::InFrame(task.datumPosition.Value(), task.datumEulerAngles.Value(), task.offset.Value());
            if (task.setRotation) angles = task.datumEulerAngles.Value();
        }
        FighterCreation::PlaceView(sharedData, view, entity, position, angles);
    };
}

// byTarget is an ordinary argument, so both branches are compiled for each form and Task must
// declare both sets of datum fields. Just the set that fits the form is given to the builder.
template <class Type, class Task>
void ReflectPlacement(engine::TypeBuilder<Type>& type, bool byTarget) {
    if (byTarget) {
        type.Field("datumTarget", &Task::datumTarget);
        type.Field("includeDatumRotation", &Task::includeDatumRotation);
    } else {
        type.Field("datumPosition", &Task::datumPosition);
        type.Field("datumEulerAngles", &Task::datumEulerAngles);
    }
    type.Field("offset", &Task::offset);
    type.Field("setRotation", &Task::setRotation);
}

}  // namespace

// A global projectile that is already filed is reused as it stands: it is not moved, its push
// radius is not set again and no second removal is requested. It is only stored. Otherwise a new
// one is made, and GlobalProjectile finds it on later updates if the settings ask for a global
// one.
template <bool ByTarget>
bt::TaskStatus EmitProjectileTask<ByTarget>::OnUpdateInherit() {
    if (!projectileTemplate) return bt::TaskStatus::Failure;
    // Unlike the heal and force tasks, an unbound task fails here.
    if (!this->bound()) return bt::TaskStatus::Failure;
    // The values are given by position, so their order must follow the members of Projectile;
    // enablePush and isAutoDestroy are both bools, and a swap would compile. Shared variables are
    // read once here, which fixes the settings for the whole emission.
    const FighterCreation::Projectile settings{projectileTemplate,
                                               useCharacterModel ? characterModelId.Value() : std::string(),
                                               raceOption,
                                               enablePush,
                                               pushRadius.Value(),
                                               isAutoDestroy.Value(),
                                               autoDestroyTime.Value(),
                                               isGlobal.Value()};
    int id = FighterCreation::GlobalProjectile(this->shared(), settings);
    // A datum that is no live fighter skips the creation and leaves id at -1. Store then does
    // nothing and the task ends in Success, with the store's old members kept.
    if (id == -1) {
        const int datum = ByTarget ? datumTarget.Value()->Single() : -1;
        if (!ByTarget || this->IsEntityFighterAndAlive(datum)) {
            // If the battle world is not a BattleWorld the cast gives null, which EmitProjectile
            // turns into Failure. The id goes in by reference and comes back as the new entity.
            const bt::TaskStatus made = FighterCreation::EmitProjectile(
                dynamic_cast<BattleWorld*>(this->GetBattleWorld()), this->shared(), this->ecs(), settings, this->entity,
                this->Owner(), PlaceFor<ByTarget>(*this, this->shared(), datum), id);
            // Leaving here, ahead of Store, keeps the old members when creation fails.
            if (made == bt::TaskStatus::Failure) return made;
        }
    }
    FighterCreation::Store(storeValue, clearBeforeStore, id);
    return bt::TaskStatus::Success;
}

template <bool ByTarget>
void EmitProjectileTask<ByTarget>::Reflect(engine::TypeBuilder<EmitProjectileTask>& type) {
    // Both forms share this function, so the flag must give each its own name.
    type.Name(std::string(kTaskNamespace) + (ByTarget ? "EmitProjectileWithTarget" : "EmitProjectileWithPosition"))
        .template Base<BaseAction>();
    type.Field("projectileTemplate", &EmitProjectileTask::projectileTemplate);
    type.Field("useCharacterModel", &EmitProjectileTask::useCharacterModel);
    type.Field("characterModelId", &EmitProjectileTask::characterModelId);
    type.Field("raceOption", &EmitProjectileTask::raceOption);
    ReflectPlacement<EmitProjectileTask, EmitProjectileTask>(type, ByTarget);
    type.Field("enablePush", &EmitProjectileTask::enablePush);
    type.Field("pushRadius", &EmitProjectileTask::pushRadius);
    type.Field("isAutoDestroy", &EmitProjectileTask::isAutoDestroy);
    type.Field("autoDestroyTime", &EmitProjectileTask::autoDestroyTime);
    type.Field("isGlobal", &EmitProjectileTask::isGlobal);
    type.Field("storeValue", &EmitProjectileTask::storeValue);
    type.Field("clearBeforeStore", &EmitProjectileTask::clearBeforeStore);
}

// The members are defined in this source file, so both forms are instantiated here for other files
// to link against. These lines belong below the last member definition, because an explicit
// instantiation covers just the members defined by that point.
template class EmitProjectileTask<false>;
template class EmitProjectileTask<true>;

// Fills a description from the fields, lets the factory build the minion, then sets resistances,
// place and store in that order. Nothing is stored unless a view came back.
template <bool ByTarget>
bt::TaskStatus SummonMinionTask<ByTarget>::OnUpdateInherit() {
    if (!minionTemplate) return bt::TaskStatus::Failure;
    if (!this->bound()) return bt::TaskStatus::Failure;
    const int datum = ByTarget ? datumTarget.Value()->Single() : -1;
    // Tested before anything is created, so a lost datum costs no minion and leaves the store
    // alone.
    if (ByTarget && !this->IsEntityFighterAndAlive(datum)) return bt::TaskStatus::Success;

    SharedData& shared = this->shared();
    const std::string& id = characterId.Value();
    // A custom skin is joined to the character id directly; otherwise the skin comes from the skin
    // holder, which for a summoner with a source entry is that source and not the summoner.
    const std::string modelId = useCustomSkinId.Value() ? BattleHelper::CombineModelId(id, skinId.Value())
                                                        : FighterCreation::SummonerSkinModelId(shared, this->entity, id);
    // Resolved to a real number here, unlike the levels below, which pass -1 on.
    // minionExtraQuality serves twice: as the value when the summoner's is not wanted, and as the
    // fallback when the skin holder has no property component.
    const int extraQuality = useSummonerExtraQuality.Value()
                                 ? FighterCreation::SummonerExtraQuality(shared, this->entity, minionExtraQuality.Value())
                                 : minionExtraQuality.Value();
    // Puts -1 in place of the field's value when the summoner's is wanted: minionLevel 12 goes
    // through as 12 with the switch off and as -1 with it on. The cast keeps the value's own type,
    // so a float field gets -1.0f. A field set to -1 by hand can't be told apart from the switch.
    const auto own = [](const bt::SharedBool& useSummoner, auto value) {
        return useSummoner.Value() ? static_cast<decltype(value)>(-1) : value;
    };
    FighterDescriptor::MinionDescription description;
    description.minionTemplate = minionTemplate;
    description.summoner = this->entity;
    description.sourceBehavior = this->Owner();
    description.characterId = id;
    description.level = own(useSummonerLevel, minionLevel.Value());
    description.extraQuality = extraQuality;
    description.skill1Level = own(skill_1_useSummonerLevel, minionSkill_1_Level.Value());
    description.skill2Level = own(skill_2_useSummonerLevel, minionSkill_2_Level.Value());
    description.skill3Level = own(skill_3_useSummonerLevel, minionSkill_3_Level.Value());
    description.skill4Level = own(skill_4_useSummonerLevel, minionSkill_4_Level.Value());
    description.additionPropHP = own(addition_hp_useSummoner, minionAdditionHP.Value());
    description.additionPropATK = own(addition_atk_useSummoner, minionAdditionATK.Value());
    description.additionPropDEF = own(addition_def_useSummoner, minionAdditionDEF.Value());
    description.additionCooldown = own(addition_cd_useSummoner, minionAdditionCD.Value());
    // The adjustments have no summoner switch and go through as set, so -1 here is an ordinary
    // value.
    description.hpAdjust = minionHPAdjust.Value();
    description.hpAdjustAdd = minionHPAdjustAdd.Value();
    description.atkAdjust = minionATKAdjust.Value();
    description.atkAdjustAdd = minionATKAdjustAdd.Value();
    description.defAdjust = minionDEFAdjust.Value();
    description.defAdjustAdd = minionDEFAdjustAdd.Value();
    description.propAdditionUseSummoner = propAdditionUseSummoner.Value();

    int minion = -1;
    FighterView* view = nullptr;
    if (auto* factory = dynamic_cast<BattleWorld*>(this->GetBattleWorld()))
        factory->CreateMinionFighter(description, modelId, minion, view);
    // The view is the test, as in EmitProjectile; both a failed cast and a factory that made
    // nothing end here.
    if (!view) return bt::TaskStatus::Failure;  // the summoner is gone: nothing to place or store
    // Must follow the creation, since it writes into the dictionary of the minion's own property
    // component.
    CopyResistances(minion);
    // Built and called at once, so its references to this task and the shared data stay valid.
    PlaceFor<ByTarget>(*this, shared, datum)(*view, minion);
    FighterCreation::Store(storeValue, clearBeforeStore, minion);
    return bt::TaskStatus::Success;
}

// Writes either the one configured resistance or the summoner's whole set into the minion's
// dictionary. A minion without a property component or a dictionary is left unchanged, and the
// summon still succeeds.
template <bool ByTarget>
void SummonMinionTask<ByTarget>::CopyResistances(int minion) {
    auto& properties = *this->shared().FighterPropertyPool;
    if (!properties.Has(minion)) return;
    IntFloatDictionary* resistances = properties.Get(minion).additionResistance;
    if (!resistances) return;
    if (!addition_resistance_useSummoner.Value()) {
        // One entry is set under the configured type; entries under other keys stay.
        resistances->set(minionAdditionResistanceType, minionAdditionResistanceIncrease.Value());
        return;
    }
    // Asks the summoning entity itself, not its skin holder, so a projectile that summons passes
    // on its own resistances and not those of its source.
    const IntFloatDictionary* summoner =
        properties.Has(this->entity) ? properties.Get(this->entity).additionResistance : nullptr;
    if (!summoner) return;
    // A merge, not a replacement: {1: 0.2, 3: 0.1} from the summoner onto {1: 0.5, 2: 0.3} gives
    // {1: 0.2, 2: 0.3, 3: 0.1}. Equal keys take the summoner's value and are not added up.
    for (const auto& [key, value] : *summoner) resistances->set(key, value);
}

template <bool ByTarget>
void SummonMinionTask<ByTarget>::Reflect(engine::TypeBuilder<SummonMinionTask>& type) {
    // Each string is passed apart from its member pointer, so renaming a member doesn't change the
    // name the builder gets.
    type.Name(std::string(kTaskNamespace) + (ByTarget ? "SummonMinionWithTarget" : "SummonMinionWithPosition"))
        .template Base<BaseAction>();
    type.Field("minionTemplate", &SummonMinionTask::minionTemplate);
    type.Field("characterId", &SummonMinionTask::characterId);
    type.Field("useCustomSkinId", &SummonMinionTask::useCustomSkinId);
    type.Field("skinId", &SummonMinionTask::skinId);
    type.Field("useSummonerLevel", &SummonMinionTask::useSummonerLevel);
    type.Field("minionLevel", &SummonMinionTask::minionLevel);
    type.Field("useSummonerExtraQuality", &SummonMinionTask::useSummonerExtraQuality);
    type.Field("minionExtraQuality", &SummonMinionTask::minionExtraQuality);
    type.Field("skill_1_useSummonerLevel", &SummonMinionTask::skill_1_useSummonerLevel);
    type.Field("minionSkill_1_Level", &SummonMinionTask::minionSkill_1_Level);
    type.Field("skill_2_useSummonerLevel", &SummonMinionTask::skill_2_useSummonerLevel);
    type.Field("minionSkill_2_Level", &SummonMinionTask::minionSkill_2_Level);
    type.Field("skill_3_useSummonerLevel", &SummonMinionTask::skill_3_useSummonerLevel);
    type.Field("minionSkill_3_Level", &SummonMinionTask::minionSkill_3_Level);
    type.Field("skill_4_useSummonerLevel", &SummonMinionTask::skill_4_useSummonerLevel);
    type.Field("minionSkill_4_Level", &SummonMinionTask::minionSkill_4_Level);
    type.Field("addition_hp_useSummoner", &SummonMinionTask::addition_hp_useSummoner);
    type.Field("minionAdditionHP", &SummonMinionTask::minionAdditionHP);
    type.Field("addition_atk_useSummoner", &SummonMinionTask::addition_atk_useSummoner);
    type.Field("minionAdditionATK", &SummonMinionTask::minionAdditionATK);
    type.Field("addition_def_useSummoner", &SummonMinionTask::addition_def_useSummoner);
    type.Field("minionAdditionDEF", &SummonMinionTask::minionAdditionDEF);
    type.Field("addition_cd_useSummoner", &SummonMinionTask::addition_cd_useSummoner);
    type.Field("minionAdditionCD", &SummonMinionTask::minionAdditionCD);
    type.Field("addition_resistance_useSummoner", &SummonMinionTask::addition_resistance_useSummoner);
    type.Field("minionAdditionResistanceType", &SummonMinionTask::minionAdditionResistanceType);
    type.Field("minionAdditionResistanceIncrease", &SummonMinionTask::minionAdditionResistanceIncrease);
    type.Field("propAdditionUseSummoner", &SummonMinionTask::propAdditionUseSummoner);
    type.Field("minionHPAdjust", &SummonMinionTask::minionHPAdjust);
    type.Field("minionHPAdjustAdd", &SummonMinionTask::minionHPAdjustAdd);
    type.Field("minionATKAdjust", &SummonMinionTask::minionATKAdjust);
    type.Field("minionATKAdjustAdd", &SummonMinionTask::minionATKAdjustAdd);
    type.Field("minionDEFAdjust", &SummonMinionTask::minionDEFAdjust);
    type.Field("minionDEFAdjustAdd", &SummonMinionTask::minionDEFAdjustAdd);
    // Adds the same placement names as the emit tasks, with the datum fields that fit this form.
    ReflectPlacement<SummonMinionTask, SummonMinionTask>(type, ByTarget);
    type.Field("storeValue", &SummonMinionTask::storeValue);
    type.Field("clearBeforeStore", &SummonMinionTask::clearBeforeStore);
}

// Kept below Reflect for the same reason as the emit task's instantiations.
template class SummonMinionTask<false>;
template class SummonMinionTask<true>;

// Both forms of each template are registered separately, since each is a distinct type with its
// own name and fields.
void RegisterProjectileTasks(engine::TypeRegistry& registry) {
    registry.Register<EmitProjectileWithPosition>();
    registry.Register<EmitProjectileWithTarget>();
    registry.Register<SummonMinionWithPosition>();
    registry.Register<SummonMinionWithTarget>();
}

}  // namespace Project::BattleModule::BehaviourTasks
