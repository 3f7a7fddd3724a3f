#pragma once

#include "battle/tasks/BaseAction.h"
#include "battle/tasks/BattleTask.h"
#include "platform/behavior/SharedVariables.h"

namespace Project::BattleModule::BehaviourTasks {

// Reads the cell (rowId, rowKey) of the data sheet sheetName into each store that is not
// none, as that store's type (string, int, float, bool, in this order). Failure, with nothing
// written, when the sheet, the row or the column is missing; Success otherwise.
class GetExcelData : public BattleTask<BaseAction> {
public:
    bt::SharedString sheetName;
    bt::SharedString rowId;
    bt::SharedString rowKey;
    bt::SharedString storeStringValue;
    bt::SharedInt storeIntValue;
    bt::SharedFloat storeFloatValue;
    bt::SharedBool storeBoolValue;

    bt::TaskStatus OnUpdateInherit() override;
    static void Reflect(engine::TypeBuilder<GetExcelData>& type);
};

}  // namespace Project::BattleModule::BehaviourTasks
