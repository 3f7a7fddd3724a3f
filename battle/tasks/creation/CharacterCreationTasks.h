#pragma once

#include <string>
#include <vector>

#include "battle/core/DeathNoteComponents.h"
#include "battle/core/FighterComponents.h"
#include "battle/core/SharedFighter.h"
#include "battle/core/Statistics.h"
#include "battle/tasks/BaseAction.h"
#include "battle/tasks/BattleTask.h"
#include "battle/tasks/creation/PartySelection.h"
#include "platform/behavior/SharedVariables.h"

namespace Project::BattleModule {
class BattleWorld;
}  // namespace Project::BattleModule

namespace Project::BattleModule::BehaviourTasks {

// Creates one character from the tree's values and rows of the "property_addition" sheet,
// places it at datumPosition + offset (turned by datumEulerAngles), lets its tree run and
// stores it. Failure, creating nothing, when the battle cannot make the character from its data.
class CreateCharacter : public BattleTask<BaseAction, FighterTransform> {
public:
    bt::SharedString characterId;
    // Empty: the own fighter's skin.
    bt::SharedString skinId;
    bt::SharedBool isPhantom;
    bt::SharedInt level{1};
    bt::SharedInt extraQuality;
    bt::SharedInt skill_1_Level{1};
    bt::SharedInt skill_2_Level{1};
    bt::SharedInt skill_3_Level{1};
    bt::SharedInt skill_4_Level{1};
    bt::SharedFloat additionHP;
    bt::SharedFloat additionATK;
    bt::SharedFloat additionDEF;
    bt::SharedFloat additionCD;
    int additionResistanceType = 0;
    bt::SharedFloat additionResistanceIncrease;
    bt::SharedFloat HPAdjust{1.0f};
    bt::SharedFloat ATKAdjust{1.0f};
    bt::SharedFloat DEFAdjust{1.0f};
    bt::SharedFloat HPAdjustAdd;
    bt::SharedFloat ATKAdjustAdd;
    bt::SharedFloat DEFAdjustAdd;
    std::vector<std::string> propertyAdditions;
    PartySelection partySelection = PartySelection::Player;
    bt::SharedVector3 datumPosition;
    bt::SharedVector3 datumEulerAngles;
    bt::SharedVector3 offset;
    bool setRotation = false;
    SharedFighter storeValue;
    bool clearBeforeStore = true;

    bt::TaskStatus OnUpdateInherit() override;
    static void Reflect(engine::TypeBuilder<CreateCharacter>& type);

private:
    [[nodiscard]] std::string ownSkin() const;
    [[nodiscard]] Party party() const;
};

// Recreates the characters of the listed death notes, in list order, where they died; the
// notes are destroyed and the list emptied afterwards unless deleteNoteAfterResurrect is off.
// Entries that are no live death note are skipped. Success always.
class ResurrectCharacters : public BattleTask<BaseAction, DeathNote, Statistics> {
public:
    SharedIntList targetNotes;
    bt::SharedBool deleteNoteAfterResurrect{true};
    SharedFighter storeResurrectFighters;
    bt::SharedBool clearBeforeStore{true};

    bt::TaskStatus OnUpdateInherit() override;
    static void Reflect(engine::TypeBuilder<ResurrectCharacters>& type);

private:
    // The new character, or -1 when the battle cannot make it.
    int resurrect(BattleWorld& battle, const DeathNote& note);
    // A live note that the list's search listed under this id (not a newer one that took it).
    [[nodiscard]] bool isNote(const std::vector<int32_t>& notes, int entry) const;
};

// The six attribute multipliers and adders of a description.
template <class Description>
void SetAdjusts(Description& d, float hp, float hpAdd, float atk, float atkAdd, float def, float defAdd) {
    d.hpAdjust = hp;
    d.hpAdjustAdd = hpAdd;
    d.atkAdjust = atk;
    d.atkAdjustAdd = atkAdd;
    d.defAdjust = def;
    d.defAdjustAdd = defAdd;
}

// The battle world a task is bound to, when it is the full one that creates fighters.
BattleWorld* CreatingBattleWorld(IBattleWorld* bound);

}  // namespace Project::BattleModule::BehaviourTasks
