/*
 * Copies one cell of a named data sheet into tree variables. Sheet, row and column are all checked
 * before the first store is written, so a Failure leaves each store untouched. After that the
 * stores are independent, and one run can deliver the same cell in several types.
 */
#include "battle/tasks/queries/GetExcelData.h"

#include <string>

#include "foundation/sheets/ExcelSheetManager.h"

namespace Project::BattleModule::BehaviourTasks {

bt::TaskStatus GetExcelData::OnUpdateInherit() {
    // The pointer can be null; the condition below tests it first, so HasId and HasKey run only on
    // a real sheet.
    const ExcelSheetManager::SheetPtr sheet = ExcelSheetManager::Instance()->GetSheet(sheetName.Value());
    const std::string& id = rowId.Value();
    const std::string& key = rowKey.Value();
    // GetRow alone would fall back to the first row: the id is checked first.
    if (!sheet || !sheet->HasId(id) || !sheet->HasKey(key)) return bt::TaskStatus::Failure;
    // Each store uses the getter of its own type, so the conversion is left to the sheet.
    if (!storeStringValue.IsNone()) storeStringValue.SetValue(sheet->GetString(id, key));
    if (!storeIntValue.IsNone()) storeIntValue.SetValue(sheet->GetInt(id, key));
    if (!storeFloatValue.IsNone()) storeFloatValue.SetValue(sheet->GetFloat(id, key));
    if (!storeBoolValue.IsNone()) storeBoolValue.SetValue(sheet->GetBool(id, key));
    return bt::TaskStatus::Success;
}

void GetExcelData::Reflect(engine::TypeBuilder<GetExcelData>& type) {
    type.Name(std::string(kTaskNamespace) + "GetExcelData").Base<BaseAction>();
    type.Field("sheetName", &GetExcelData::sheetName);
    type.Field("rowId", &GetExcelData::rowId);
    type.Field("rowKey", &GetExcelData::rowKey);
    type.Field("storeStringValue", &GetExcelData::storeStringValue);
    type.Field("storeIntValue", &GetExcelData::storeIntValue);
    type.Field("storeFloatValue", &GetExcelData::storeFloatValue);
    type.Field("storeBoolValue", &GetExcelData::storeBoolValue);
}

}  // namespace Project::BattleModule::BehaviourTasks
