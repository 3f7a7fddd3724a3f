#pragma once

#include <string>

#include "battle/core/BuffComponents.h"
#include "battle/core/BuffDataStorageComponents.h"
#include "battle/core/SharedFighter.h"
#include "battle/core/SpecialBuffComponents.h"
#include "battle/tasks/BaseAction.h"
#include "battle/tasks/BattleTask.h"
#include "platform/behavior/SharedVariables.h"

// Actions on the state buffs leave on fighters: mark sourcers and mark removal, the fighters'
// named data storage, and names unique to the own fighter. All answer Success; a store variable
// left as none is skipped.

namespace Project::BattleModule::BehaviourTasks {

// Collects into storeSourcer the live characters whose mark buffs on the first member of target
// pass the check for markValue.
class GetBuffMarkSourcer : public BattleTask<BaseAction, BuffDataHeader, BuffMark, BuffMarkData> {
public:
    SharedFighter target;
    // BuffMarkStatus bits.
    int markValue = 0;
    BuffMarkCheckOption checkOption = BuffMarkCheckOption::Any;
    SharedFighter storeSourcer;

    bt::TaskStatus OnUpdateInherit() override;
    static void Reflect(engine::TypeBuilder<GetBuffMarkSourcer>& type);
};

// Flags for removal the mark buffs of each live fighter of target: those of uniqueName when it
// is set (whatever their bits), else those passing the check for markValue.
class RemoveBuffMarkAction : public BattleTask<BaseAction, BuffMark, BuffMarkData, BuffDataHeader, RemoveBuffFlag> {
public:
    SharedFighter target;
    bt::SharedString uniqueName;
    // BuffMarkStatus bits.
    int markValue = 0;
    BuffMarkCheckOption checkOption = BuffMarkCheckOption::Any;

    bt::TaskStatus OnUpdateInherit() override;
    static void Reflect(engine::TypeBuilder<RemoveBuffMarkAction>& type);
};

// One storage write request per member of target for the record dataName (none when it is
// empty); the storage system applies it in the same tick.
class WriteBuffDataStorageAction : public BattleTask<BaseAction, WriteBuffDataStorage> {
public:
    SharedFighter target;
    bt::SharedString dataName;
    bt::SharedBool writeDuration;
    bt::SharedFloat duration;
    bt::SharedBool writeInt;
    bt::SharedInt dataInt;
    bt::SharedBool writeFloat;
    bt::SharedFloat dataFloat;
    bt::SharedBool writeFighter;
    SharedFighter dataFighter;

    bt::TaskStatus OnUpdateInherit() override;
    static void Reflect(engine::TypeBuilder<WriteBuffDataStorageAction>& type);
};

// Reads the record dataName of the first member of target into the store variables, or the
// defaults when the fighter, its storage or the record is missing.
class ReadBuffDataStorageAction : public BattleTask<BaseAction, BuffDataStorage, BuffDataStorageContent> {
public:
    SharedFighter target;
    bt::SharedString dataName;
    bt::SharedBool storeExist;
    bt::SharedFloat storeDuration;
    bt::SharedFloat defaultDuration;
    bt::SharedInt storeIntData;
    bt::SharedInt defaultIntData;
    bt::SharedFloat storeFloatData;
    bt::SharedFloat defaultFloatData;
    SharedFighter storeFighterData;

    bt::TaskStatus OnUpdateInherit() override;
    static void Reflect(engine::TypeBuilder<ReadBuffDataStorageAction>& type);

private:
    // The content entity of the record, or -1.
    [[nodiscard]] int FindRecord() const;
};

// storeString = original + "_" + the own fighter's entity id (-1 before the first set-up).
class CombineEntityUniqueName : public BattleTask<BaseAction> {
public:
    bt::SharedString original;
    bt::SharedString storeString;

    bt::TaskStatus OnUpdateInherit() override;
    static void Reflect(engine::TypeBuilder<CombineEntityUniqueName>& type);
};

}  // namespace Project::BattleModule::BehaviourTasks
