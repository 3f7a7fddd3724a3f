/*
 * Two behaviour tree tasks make character fighters here, one from values set in the tree and one
 * from the death notes of fallen characters. Both fill a CharacterDescription, have the
 * BattleWorld create the fighter and then set what the description does not carry, such as
 * resistances and position. EnableFighterBehaviour comes after that, so the new fighter's tree
 * starts on a finished fighter. The entity then reaches the tree's variable through StoreCreated.
 * When a character cannot be made, CreateCharacter reports Failure, while ResurrectCharacters goes
 * on with its next note.
 */
#include "battle/tasks/creation/CharacterCreationTasks.h"

#include <optional>

#include "battle/core/BattleTags.h"
#include "battle/core/ContainerPools.h"
#include "battle/systems/BattleHelper.h"
#include "battle/tasks/creation/FighterPlacement.h"
#include "battle/view/fighters/FighterView.h"
#include "battle/world/BattleWorld.h"
#include "platform/core/Transform.h"

namespace Project::BattleModule::BehaviourTasks {

// The cast gives null for a null argument as well as for a world of another type, so one null
// check at the caller covers both.
BattleWorld* CreatingBattleWorld(IBattleWorld* bound) { return dynamic_cast<BattleWorld*>(bound); }

// Takes the skin part out of the own view's model id. An entity that is not alive, has no
// FighterTransform or has no view gives an empty skin, which is then combined into the new model
// id as it is.
std::string CreateCharacter::ownSkin() const {
    const auto& transforms = pool<FighterTransform>();
    if (!ecs().IsAlive(entity) || !transforms.Has(entity)) return {};
    const FighterView* view = transforms.Get(entity).view.get();
    if (!view) return {};
    std::string character, skin;
    BattleHelper::ParseModelId(view->GetCharacterModelId(), character, skin);
    return skin;
}

// Ally and Opponent depend on the own fighter's party tag: with it they give Player and Enemy,
// without it Enemy and Player. An own entity that is no longer alive counts as untagged, so its
// Ally is Enemy. Selections without a case of their own end in Player.
Party CreateCharacter::party() const {
    const bool player = ecs().IsAlive(entity) && shared().TagPlayerPartyPool->Has(entity);
    switch (partySelection) {
        case PartySelection::Enemy: return Party::Enemy;
        case PartySelection::Ally: return player ? Party::Player : Party::Enemy;
        case PartySelection::Opponent: return player ? Party::Enemy : Party::Player;
        default: return Party::Player;
    }
}

bt::TaskStatus CreateCharacter::OnUpdateInherit() {
    BattleWorld* battle = bound() ? CreatingBattleWorld(GetBattleWorld()) : nullptr;
    if (!battle) return bt::TaskStatus::Failure;
    const std::string& id = characterId.Value();
    const std::string skin = skinId.Value().empty() ? ownSkin() : skinId.Value();

    FighterDescriptor::CharacterDescription d;
    // Borrowed from the pool to take the buffs of the property rows. It has to stay valid until it
    // is assigned to the description below, and goes back to the pool before the result is
    // checked, so that a failed creation returns it too.
    StringList* outerBuffs = StringListPool::Allocate();
    BattleHelper::ParsePropertyAddition(shared().propertyAdditionSheet.get(), &propertyAdditions, id, outerBuffs,
                                        d.propAdd_ExtraHP, d.propAdd_ExtraATK, d.propAdd_ExtraDEF, d.propAdd_Skill_01,
                                        d.propAdd_Skill_02, d.propAdd_Skill_03, d.propAdd_Skill_04);
    d.characterId = id;
    d.characterModelId = BattleHelper::CombineModelId(id, skin);
    d.level = level.Value();
    d.extraQuality = extraQuality.Value();
    d.skill1Level = skill_1_Level.Value();
    d.skill2Level = skill_2_Level.Value();
    d.skill3Level = skill_3_Level.Value();
    d.skill4Level = skill_4_Level.Value();
    d.additionPropHP = additionHP.Value();
    d.additionPropATK = additionATK.Value();
    d.additionPropDEF = additionDEF.Value();
    d.additionCooldown = additionCD.Value();
    d.characterParty = party();
    SetAdjusts(d, HPAdjust.Value(), HPAdjustAdd.Value(), ATKAdjust.Value(), ATKAdjustAdd.Value(), DEFAdjust.Value(),
               DEFAdjustAdd.Value());
    d.propAdd_buffs = *outerBuffs;

    int created = -1;
    FighterView* view = nullptr;
    try {
        battle->CreateCharacterFighter(d, isPhantom.Value(), false, created, view);
    } catch (const FighterCreationError&) {
        // An id written before the throw must not pass for a finished fighter. With -1 the error
        // takes the same path as a call that hands back no entity: recycle the list, then Failure.
        created = -1;
    }
    StringListPool::Recycle(outerBuffs);
    if (created < 0 || !view) return bt::TaskStatus::Failure;

    FighterProperty& property = shared().FighterPropertyPool->Get(created);
    // The fighter may come without a dictionary, so one is allocated when it is first needed. The
    // entry is written on each creation, also when the type is left at its default 0.
    if (!property.additionResistance) property.additionResistance = IntFloatDictionaryPool::Allocate();
    property.additionResistance->set(additionResistanceType, additionResistanceIncrease.Value());

    // Position and angles are final before EnableFighterBehaviour, so the new fighter's tree does
    // not start from the place where the view was created.
    PlaceAtAngles(shared(), created, *view, datumPosition.Value(), datumEulerAngles.Value(), offset.Value(), setRotation);
    view->EnableFighterBehaviour();
    // Reached only with a complete fighter. The Failure returns above leave the store as it was,
    // even with clearBeforeStore on.
    StoreCreated(storeValue, clearBeforeStore, created);
    return bt::TaskStatus::Success;
}

// Registers the public fields under their member names; a field added to the class needs a line
// here to be part of the type description.
void CreateCharacter::Reflect(engine::TypeBuilder<CreateCharacter>& type) {
    type.Name(std::string(kTaskNamespace) + "CreateCharacter").Base<BaseAction>();
    type.Field("characterId", &CreateCharacter::characterId);
    type.Field("skinId", &CreateCharacter::skinId);
    type.Field("isPhantom", &CreateCharacter::isPhantom);
    type.Field("level", &CreateCharacter::level);
    type.Field("extraQuality", &CreateCharacter::extraQuality);
    type.Field("skill_1_Level", &CreateCharacter::skill_1_Level);
    type.Field("skill_2_Level", &CreateCharacter::skill_2_Level);
    type.Field("skill_3_Level", &CreateCharacter::skill_3_Level);
    type.Field("skill_4_Level", &CreateCharacter::skill_4_Level);
    type.Field("additionHP", &CreateCharacter::additionHP);
    type.Field("additionATK", &CreateCharacter::additionATK);
    type.Field("additionDEF", &CreateCharacter::additionDEF);
    type.Field("additionCD", &CreateCharacter::additionCD);
    type.Field("additionResistanceType", &CreateCharacter::additionResistanceType);
    type.Field("additionResistanceIncrease", &CreateCharacter::additionResistanceIncrease);
    type.Field("HPAdjust", &CreateCharacter::HPAdjust);
    type.Field("ATKAdjust", &CreateCharacter::ATKAdjust);
    type.Field("DEFAdjust", &CreateCharacter::DEFAdjust);
    type.Field("HPAdjustAdd", &CreateCharacter::HPAdjustAdd);
    type.Field("ATKAdjustAdd", &CreateCharacter::ATKAdjustAdd);
    type.Field("DEFAdjustAdd", &CreateCharacter::DEFAdjustAdd);
    type.Field("propertyAdditions", &CreateCharacter::propertyAdditions);
    type.Field("partySelection", &CreateCharacter::partySelection);
    type.Field("datumPosition", &CreateCharacter::datumPosition);
    type.Field("datumEulerAngles", &CreateCharacter::datumEulerAngles);
    type.Field("offset", &CreateCharacter::offset);
    type.Field("setRotation", &CreateCharacter::setRotation);
    type.Field("storeValue", &CreateCharacter::storeValue);
    type.Field("clearBeforeStore", &CreateCharacter::clearBeforeStore);
}

// An entity id can be taken over by a later entity, so being alive and having a DeathNote is not
// enough; listedDeathNotes settles whether it is still the listed one. It is given the address of
// the list, so pass the tree's own vector here and not a copy.
bool ResurrectCharacters::isNote(const std::vector<int32_t>& notes, int entry) const {
    return ecs().IsAlive(entry) && pool<DeathNote>().Has(entry) && shared().listedDeathNotes.Current(ecs(), &notes, entry);
}

// Fills the description from the note alone, then restores the rest by hand: statistics, edit
// cell, position, resistances, death count and angles. A failed creation returns before any of
// these steps, so nothing refers to a fighter that was not made.
int ResurrectCharacters::resurrect(BattleWorld& battle, const DeathNote& note) {
    FighterDescriptor::CharacterDescription d;
    d.characterId = note.id;
    d.characterModelId = note.modelId;
    d.level = note.level;
    d.extraQuality = note.extraQuality;
    d.skill1Level = note.skill_1_Level;
    d.skill2Level = note.skill_2_Level;
    d.skill3Level = note.skill_3_Level;
    d.skill4Level = note.skill_4_Level;
    d.additionPropHP = note.additionPropHP;
    d.additionPropATK = note.additionPropATK;
    d.additionPropDEF = note.additionPropDEF;
    d.additionCooldown = note.additionCooldown;
    d.characterParty = note.party;
    SetAdjusts(d, note.hpAdjust, note.hpAdjustAdd, note.atkAdjust, note.atkAdjustAdd, note.defAdjust, note.defAdjustAdd);
    d.propAdd_ExtraHP = note.propAdd_ExtraHP;
    d.propAdd_ExtraATK = note.propAdd_ExtraATK;
    d.propAdd_ExtraDEF = note.propAdd_ExtraDEF;
    d.propAdd_Skill_01 = note.propAdd_Skill_01;
    d.propAdd_Skill_02 = note.propAdd_Skill_02;
    d.propAdd_Skill_03 = note.propAdd_Skill_03;
    d.propAdd_Skill_04 = note.propAdd_Skill_04;
    if (note.propAdd_buffs) d.propAdd_buffs = *note.propAdd_buffs;
    d.statisticsId = note.statisticsId;

    int e = -1;
    FighterView* view = nullptr;
    try {
        battle.CreateCharacterFighter(d, false, false, e, view);
    } catch (const FighterCreationError&) {
        return -1;
    }
    if (e < 0 || !view) return -1;

    SharedData& s = shared();
    // The map may still name an entity that is gone or has no Statistics, so both are tested
    // before the new fighter joins its Targets.
    if (!note.statisticsId.empty())
        if (const int* counted = s.StatisticsEntityMap.get(note.statisticsId))
            if (ecs().IsAlive(*counted) && pool<Statistics>().Has(*counted))
                pool<Statistics>().Get(*counted).Targets.push_back(e);
    // A cell of -1 means the note has none, and the fighter then gets no EditCell entry from here.
    if (note.cell != -1) AddOrGet(*s.EditCellPool, e).cell = note.cell;
    engine::Transform* transform = view->transformCached();
    // The same steps as in PlaceNewFighter: transform first, then the push body, then the cell
    // check further down. Without a transform the last two still run.
    if (transform) transform->SetPosition(note.position);
    view->SyncPhysicPosition();
    FighterProperty& property = s.FighterPropertyPool->Get(e);
    if (note.additionResistance) {
        if (!property.additionResistance) property.additionResistance = IntFloatDictionaryPool::Allocate();
        // Entries are set one by one into the fighter's own dictionary, because the note may be
        // deleted at the end of the run. Keys that the note lacks are left as they are.
        for (const auto& [key, value] : *note.additionResistance) property.additionResistance->set(key, value);
    }
    s.FighterValuePool->Get(e).deathCount = note.deathCount;
    BattleHelper::CheckPositionCell(s, e);
    if (transform) transform->SetEulerAngles(note.eulerAngles);
    view->EnableFighterBehaviour();
    return e;
}

bt::TaskStatus ResurrectCharacters::OnUpdateInherit() {
    // Cleared once and before the early return, so a missing list or battle still leaves an empty
    // store. The loop below stores with clearing off, which lets the fighters of several notes add
    // up.
    if (!storeResurrectFighters.IsNone() && clearBeforeStore.Value()) storeResurrectFighters.Value()->Multiple().Clear();
    BattleWorld* battle = bound() ? CreatingBattleWorld(GetBattleWorld()) : nullptr;
    std::vector<int32_t>* notes = targetNotes.Value().get();
    if (!battle || !notes) return bt::TaskStatus::Success;

    // The count is taken once, while the size is read again on each pass, as the list may change
    // during creation. If 3 entries grow to 5, the loop still handles 3; if they shrink to 1, it
    // stops there instead of reading past the end.
    const std::size_t n = notes->size();
    for (std::size_t i = 0; i < n && i < notes->size(); ++i) {
        const int entry = (*notes)[i];
        if (!isNote(*notes, entry)) continue;
        // A copy: creating the character adds to pools and may move the note's storage.
        const DeathNote note = pool<DeathNote>().Get(entry);
        const int e = resurrect(*battle, note);
        if (e >= 0) StoreCreated(storeResurrectFighters, false, e);
    }
    // Deletion waits until all notes have been used. isNote is asked again for each entry, so an
    // id listed twice is deleted once: at its second turn the entity is no longer alive.
    if (deleteNoteAfterResurrect.Value()) {
        for (std::size_t i = 0; i < n && i < notes->size(); ++i)
            if (isNote(*notes, (*notes)[i])) ecs().DelEntity((*notes)[i]);
        notes->clear();
    }
    return bt::TaskStatus::Success;
}

void ResurrectCharacters::Reflect(engine::TypeBuilder<ResurrectCharacters>& type) {
    type.Name(std::string(kTaskNamespace) + "ResurrectCharacters").Base<BaseAction>();
    type.Field("targetNotes", &ResurrectCharacters::targetNotes);
    type.Field("deleteNoteAfterResurrect", &ResurrectCharacters::deleteNoteAfterResurrect);
    type.Field("storeResurrectFighters", &ResurrectCharacters::storeResurrectFighters);
    type.Field("clearBeforeStore", &ResurrectCharacters::clearBeforeStore);
}

}  // namespace Project::BattleModule::BehaviourTasks
