/*
 * Behaviour tree tasks that look up fighters, or notes of fallen ones, and leave what they find in
 * a shared variable. A search works out its point and direction first, then empties the store if
 * asked, then hands its options to a helper that does the matching. The update answers Success in
 * every case, even when it was skipped or found nothing, so the result shows only in the stored
 * variable. The two base classes hold the common options and the area fields, and their reflection
 * templates add those fields to each derived task.
 */
#include "battle/tasks/targeting/SearchTasks.h"

#include "battle/systems/BattleHelper.h"
#include "battle/tasks/BehaviourHelper.h"
#include "platform/core/Transform.h"

namespace Project::BattleModule::BehaviourTasks {
namespace {

// Null both for a fighter without a pool entry and for an entry that holds no transform, so
// callers need one check. The pointer is borrowed from the pool entry and is meant for use at
// once.
const engine::Transform* TransformOf(const SharedData& shared, int fighter) {
    const auto& transforms = *shared.FighterTransformPool;
    return transforms.Has(fighter) ? transforms.Get(fighter).transform.get() : nullptr;
}

}  // namespace

// The none test has to come first because the clear goes through the variable's value. With
// clearBeforeStore off the helper is handed the list with its earlier members still in it. Call
// this after reading any variable that could be the same one as the store.
bool CharacterSearchBase::PrepareStore() {
    if (storeValue.IsNone()) return false;
    if (clearBeforeStore) storeValue.Value()->Multiple().Clear();
    return true;
}

// A fighter without a property entry searches as Party::Player, which decides whom the party
// option matches for it.
Party CharacterSearchBase::OwnParty() const {
    const auto& properties = *shared().FighterPropertyPool;
    return properties.Has(entity) ? properties.Get(entity).party : Party::Player;
}

// The members belong to the base class, so their addresses are pointers into CharacterSearchBase
// and not into T; that is why each field type is spelled out. The template body is in this source
// file, so only tasks whose Reflect is defined here can use it.
template <class T>
void CharacterSearchBase::ReflectOptions(engine::TypeBuilder<T>& type) {
    type.template Field<SearchCharacterOption>("searchCharacterOption", &CharacterSearchBase::searchCharacterOption);
    type.template Field<SearchPartyOption>("searchPartyOption", &CharacterSearchBase::searchPartyOption);
    type.template Field<SearchPhaseSpace>("searchPhaseSpace", &CharacterSearchBase::searchPhaseSpace);
    type.template Field<bt::SharedBool>("includeWorldBoss", &CharacterSearchBase::includeWorldBoss);
    type.template Field<SharedFighter>("storeValue", &CharacterSearchBase::storeValue);
    type.template Field<bool>("clearBeforeStore", &CharacterSearchBase::clearBeforeStore);
}

bt::TaskStatus SearchCharacters::OnUpdateInherit() {
    // The order matters: an unbound task stops before PrepareStore and so leaves the stored list
    // as it was.
    if (!bound() || !PrepareStore()) return bt::TaskStatus::Success;
    BehaviourHelper::SearchCharacters(&shared(), entity, storeValue.Value()->Multiple(), searchCharacterOption,
                                      searchPartyOption, searchPhaseSpace, includeWorldBoss.Value());
    return bt::TaskStatus::Success;
}

void SearchCharacters::Reflect(engine::TypeBuilder<SearchCharacters>& type) {
    type.Name(std::string(kTaskNamespace) + "SearchCharacters").Base<BaseAction>();
    ReflectOptions(type);
}

glm::vec3 AreaSearchBase::Datum() const {
    if (!datumWithTarget) return datumPosition.Value();
    const int target = datumTarget.Value()->Single();
    // The own fighter steps in only when the target is not a live fighter. A live target without a
    // transform does not lead to the own position but to the zero vector below.
    const engine::Transform* transform = TransformOf(shared(), IsEntityFighterAndAlive(target) ? target : entity);
    return transform ? transform->position() : glm::vec3(0.0f);
}

template <class T>
void AreaSearchBase::ReflectArea(engine::TypeBuilder<T>& type) {
    type.template Field<bool>("datumWithTarget", &AreaSearchBase::datumWithTarget);
    type.template Field<SharedFighter>("datumTarget", &AreaSearchBase::datumTarget);
    type.template Field<bt::SharedVector3>("datumPosition", &AreaSearchBase::datumPosition);
    type.template Field<bool>("useFacing", &AreaSearchBase::useFacing);
    type.template Field<bool>("facingWithTarget", &AreaSearchBase::facingWithTarget);
    type.template Field<SharedFighter>("facingTarget", &AreaSearchBase::facingTarget);
    type.template Field<bt::SharedVector3>("facingPosition", &AreaSearchBase::facingPosition);
    type.template Field<bt::SharedVector3>("facingOffset", &AreaSearchBase::facingOffset);
}

bt::TaskStatus SearchCharactersInCircle::OnUpdateInherit() {
    // The none test is made here, ahead of PrepareStore, so that the datum can be read while the
    // store is still full. It also means the answer of PrepareStore below can be ignored.
    if (!bound() || storeValue.IsNone()) return bt::TaskStatus::Success;
    const glm::vec3 datum = Datum();
    PrepareStore();
    // The facing fields go to the helper unresolved, while the rectangle search works out its
    // angle and shifted centre itself.
    BehaviourHelper::SearchCharactersInCircle(&ecs(), &shared(), entity, storeValue.Value()->Multiple(),
                                              searchCharacterOption, searchPartyOption, searchPhaseSpace,
                                              includeWorldBoss.Value(), datum, useFacing, facingWithTarget, facingTarget,
                                              facingPosition.Value(), facingOffset.Value(), radius.Value(),
                                              clipAngle.Value());
    return bt::TaskStatus::Success;
}

void SearchCharactersInCircle::Reflect(engine::TypeBuilder<SearchCharactersInCircle>& type) {
    type.Name(std::string(kTaskNamespace) + "SearchCharactersInCircle").Base<BaseAction>();
    ReflectArea(type);
    type.Field("radius", &SearchCharactersInCircle::radius);
    type.Field("clipAngle", &SearchCharactersInCircle::clipAngle);
    ReflectOptions(type);
}

bt::TaskStatus SearchCharactersInRect::OnUpdateInherit() {
    if (!bound()) return bt::TaskStatus::Success;
    const glm::vec3 datum = Datum();
    // Without useFacing the rectangle stays on the datum with angle 0, and facingOffset has no
    // effect.
    glm::vec3 centre = datum;
    float angle = 0.0f;
    if (useFacing) {
        glm::vec3 facing = facingPosition.Value();
        // With facingWithTarget set, facingPosition is not used at all: a target that is not alive
        // or has no transform makes the facing point the datum itself.
        if (facingWithTarget) {
            const int target = facingTarget.Value()->Single();
            const engine::Transform* transform = IsEntityFighterAndAlive(target) ? TransformOf(shared(), target) : nullptr;
            facing = transform ? transform->position() : datum;
        }
        // The angle is measured from the unshifted datum, and only then is the centre moved by the
        // turned offset. A datum of (2, 0, 3) and a turned offset of (0, 0, 4) put the centre at
        // (2, 0, 7).
        angle = BehaviourHelper::FacingAngle(datum, facing);
        centre += BehaviourHelper::TurnOffset(facingOffset.Value(), angle);
    }
    // Emptying waits until the datum and facing targets have been read, so a tree that stores into
    // one of those variables still searches around the old target.
    if (!PrepareStore()) return bt::TaskStatus::Success;
    BattleHelper::SearchCharactersByLogicRect(ecs(), shared(), centre, angle, width.Value(), length.Value(),
                                              searchCharacterOption, searchPartyOption, OwnParty(), searchPhaseSpace,
                                              includeWorldBoss.Value(), storeValue.Value()->Multiple());
    return bt::TaskStatus::Success;
}

void SearchCharactersInRect::Reflect(engine::TypeBuilder<SearchCharactersInRect>& type) {
    type.Name(std::string(kTaskNamespace) + "SearchCharactersInRect").Base<BaseAction>();
    ReflectArea(type);
    type.Field("width", &SearchCharactersInRect::width);
    type.Field("length", &SearchCharactersInRect::length);
    ReflectOptions(type);
}

bt::TaskStatus SearchDeathCharacterNotes::OnUpdateInherit() {
    if (!bound()) return bt::TaskStatus::Success;
    std::vector<int32_t>& list = EnsureList(storeValue);
    if (clearBeforeStore) list.clear();
    const auto& properties = *shared().FighterPropertyPool;
    // The same fallback as OwnParty, repeated because this task does not derive from
    // CharacterSearchBase.
    const Party party = properties.Has(entity) ? properties.Get(entity).party : Party::Player;
    ListedDeathNotes& listed = shared().listedDeathNotes;
    // This runs on the entries kept from earlier updates, before new notes are appended; Record
    // comes after the search so that it sees the list in its final state. Moving either call
    // across the search changes which entries it works on.
    listed.RemoveStale(ecs(), storeValue.Value());
    BattleHelper::SearchDeathNotes(shared(), searchCharacterOption, searchPartyOption, party, searchRaceOption, list);
    listed.Record(ecs(), storeValue.Value());
    return bt::TaskStatus::Success;
}

void SearchDeathCharacterNotes::Reflect(engine::TypeBuilder<SearchDeathCharacterNotes>& type) {
    type.Name(std::string(kTaskNamespace) + "SearchDeathCharacterNotes").Base<BaseAction>();
    type.Field("searchCharacterOption", &SearchDeathCharacterNotes::searchCharacterOption);
    type.Field("searchPartyOption", &SearchDeathCharacterNotes::searchPartyOption);
    type.Field("searchRaceOption", &SearchDeathCharacterNotes::searchRaceOption);
    type.Field("storeValue", &SearchDeathCharacterNotes::storeValue);
    type.Field("clearBeforeStore", &SearchDeathCharacterNotes::clearBeforeStore);
}

bt::TaskStatus SearchSpecifyCharacter::OnUpdateInherit() {
    if (!bound() || storeValue.IsNone()) return bt::TaskStatus::Success;
    const int found = BattleHelper::FindSpecifyTarget(ecs(), shared(), entity, specifyTarget, phaseSpace, includeWorldBoss.Value());
    // Whatever id the rule answers is stored only if it belongs to a live fighter, so both ways of
    // storing below can rely on that.
    if (!IsEntityFighterAndAlive(found)) return bt::TaskStatus::Success;
    if (storeWithAppend) storeValue.Value()->Multiple().Add(found);
    else storeValue.Value()->Single(found);
    return bt::TaskStatus::Success;
}

void SearchSpecifyCharacter::Reflect(engine::TypeBuilder<SearchSpecifyCharacter>& type) {
    type.Name(std::string(kTaskNamespace) + "SearchSpecifyCharacter").Base<BaseAction>();
    type.Field("specifyTarget", &SearchSpecifyCharacter::specifyTarget);
    type.Field("phaseSpace", &SearchSpecifyCharacter::phaseSpace);
    type.Field("includeWorldBoss", &SearchSpecifyCharacter::includeWorldBoss);
    type.Field("storeValue", &SearchSpecifyCharacter::storeValue);
    type.Field("storeWithAppend", &SearchSpecifyCharacter::storeWithAppend);
}

}  // namespace Project::BattleModule::BehaviourTasks
