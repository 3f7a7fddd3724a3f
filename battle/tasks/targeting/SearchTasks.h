#pragma once

#include "battle/core/SearchOptions.h"
#include "battle/core/SharedFighter.h"
#include "battle/tasks/BaseAction.h"
#include "battle/tasks/BattleTask.h"
#include "platform/behavior/SharedVariables.h"

namespace Project::BattleModule::BehaviourTasks {

// The options of the character searches; storeValue none skips the search.
class CharacterSearchBase : public BattleTask<BaseAction> {
public:
    SearchCharacterOption searchCharacterOption = SearchCharacterOption::Troop;
    SearchPartyOption searchPartyOption = SearchPartyOption::Ally;
    SearchPhaseSpace searchPhaseSpace = SearchPhaseSpace::Combat;
    bt::SharedBool includeWorldBoss{true};
    SharedFighter storeValue;
    bool clearBeforeStore = true;

protected:
    // False when storeValue is none; otherwise empties it first when asked and answers true.
    bool PrepareStore();
    [[nodiscard]] Party OwnParty() const;
    template <class T>
    static void ReflectOptions(engine::TypeBuilder<T>& type);
};

// Every character of the position cells for the options, in cell order.
class SearchCharacters : public CharacterSearchBase {
public:
    bt::TaskStatus OnUpdateInherit() override;
    static void Reflect(engine::TypeBuilder<SearchCharacters>& type);
};

// The datum and facing of the area searches: the area sits at the datum point (a fighter's
// position or a point), shifted by facingOffset turned toward the facing point.
class AreaSearchBase : public CharacterSearchBase {
public:
    bool datumWithTarget = true;
    SharedFighter datumTarget;
    bt::SharedVector3 datumPosition;
    bool useFacing = false;
    bool facingWithTarget = true;
    SharedFighter facingTarget;
    bt::SharedVector3 facingPosition;
    bt::SharedVector3 facingOffset;

protected:
    // datumTarget's position (the own fighter's when it is no live fighter; zero without a
    // transform), or datumPosition.
    [[nodiscard]] glm::vec3 Datum() const;
    template <class T>
    static void ReflectArea(engine::TypeBuilder<T>& type);
};

// The characters within radius (plus their body radius) of the centre and within clipAngle
// of the facing direction.
class SearchCharactersInCircle : public AreaSearchBase {
public:
    bt::SharedFloat radius;
    bt::SharedFloat clipAngle{360.0f};

    bt::TaskStatus OnUpdateInherit() override;
    static void Reflect(engine::TypeBuilder<SearchCharactersInCircle>& type);
};

// The characters whose body touches the width x length rectangle at the centre, its length
// along the facing direction.
class SearchCharactersInRect : public AreaSearchBase {
public:
    bt::SharedFloat width;
    bt::SharedFloat length;

    bt::TaskStatus OnUpdateInherit() override;
    static void Reflect(engine::TypeBuilder<SearchCharactersInRect>& type);
};

// Appends the death notes of the fallen characters for the options, then drops every entry
// whose note is not of the race asked for. A variable without a list is given one.
class SearchDeathCharacterNotes : public BattleTask<BaseAction> {
public:
    SearchCharacterOption searchCharacterOption = SearchCharacterOption::Troop;
    SearchPartyOption searchPartyOption = SearchPartyOption::Ally;
    SearchRaceOption searchRaceOption = SearchRaceOption::Any;
    SharedIntList storeValue;
    bool clearBeforeStore = true;

    bt::TaskStatus OnUpdateInherit() override;
    static void Reflect(engine::TypeBuilder<SearchDeathCharacterNotes>& type);
};

// One fighter by rule (nearest opponent, farthest ally, ...); a find replaces the stored
// target (or is added to it with storeWithAppend); no find leaves it as it was.
class SearchSpecifyCharacter : public BattleTask<BaseAction> {
public:
    SpecifyTarget specifyTarget = SpecifyTarget::None;
    SearchPhaseSpace phaseSpace = SearchPhaseSpace::Combat;
    bt::SharedBool includeWorldBoss{true};
    SharedFighter storeValue;
    bool storeWithAppend = false;

    bt::TaskStatus OnUpdateInherit() override;
    static void Reflect(engine::TypeBuilder<SearchSpecifyCharacter>& type);
};

}  // namespace Project::BattleModule::BehaviourTasks
