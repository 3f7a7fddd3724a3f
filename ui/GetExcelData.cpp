/*
 * On state entry this action looks up a named sheet, resolves its key from the state machine's
 * variables and writes the result back into one of those variables. Two paths follow: group mode
 * stores the ids of the matching rows in the array variable, while cell mode reads one row and key
 * and lets the cast type pick both the sheet getter and the target variable. Both paths end in
 * Finish, and the early returns before the key is read do not. FillArray does the writing for
 * every array result.
 */
#include "ui/GetExcelData.h"

#include <vector>

#include "foundation/sheets/ExcelSheetManager.h"
#include "foundation/text/StringFormat.h"
#include "platform/core/Debug.h"
#include "platform/statemachine/StateMachine.h"
#include "platform/statemachine/Variable.h"

namespace Project {
namespace {

// Resizes the array variable to the values and fills it in order.
template <class Values>
void FillArray(fsm::Variable& array, const Values& values) {
    // Sizing comes first so that each index written below exists: three ids resize the array to 3
    // and fill slots 0 to 2. An empty result leaves an array of length 0, so elements from an
    // earlier entry do not linger.
    array.Resize(values.size());
    std::size_t i = 0;
    for (const auto& v : values) array.SetElement(i++, engine::Value(v));
}

}  // namespace

void GetExcelData::OnEnter() {
    fsm::StateMachine* machine = fsm();
    if (machine == nullptr) return;
    const auto sheet = ExcelSheetManager::Instance()->GetSheet(excelSheetName);
    if (!sheet) {
        engine::Debug::LogError(Morvant::Utility::StringFormat::Format("資料表 {0} 不存在", excelSheetName));
        return;
    }
    const std::string key = KEY.GetString(*machine);
    // Group mode ignores ID and resultCastType; only KEY and GROUP select rows, and the output is
    // row ids rather than cell values.
    if (useGetGroup) {
        // An array variable that cannot be found skips the sheet query, yet the action still
        // finishes.
        if (fsm::Variable* array = resultArrayVariable.Find(*machine)) {
            std::vector<std::string> ids;
            for (const auto* row : sheet->GetGroup(key, GROUP.GetString(*machine))) ids.push_back(row->GetId());
            FillArray(*array, ids);
        }
        Finish();
        return;
    }
    const std::string id = ID.GetString(*machine);
    // Only the variable belonging to the chosen cast type is written; the other result variables
    // keep their old values. A number outside the enumeration matches no case, so nothing is
    // written and the action finishes.
    switch (resultCastType) {
        case ExcelSheetCastType::String: resultStringVariable.Set(*machine, engine::Value(sheet->GetString(id, key))); break;
        case ExcelSheetCastType::Int: resultIntVariable.Set(*machine, engine::Value(sheet->GetInt(id, key))); break;
        case ExcelSheetCastType::Float: resultFloatVariable.Set(*machine, engine::Value(sheet->GetFloat(id, key))); break;
        case ExcelSheetCastType::Bool: resultBoolVariable.Set(*machine, engine::Value(sheet->GetBool(id, key))); break;
        case ExcelSheetCastType::ArrayString:
        case ExcelSheetCastType::ArrayInt:
        case ExcelSheetCastType::ArrayFloat:
        // The four array casts share one block because they all write to the same variable; the
        // inner chain then picks the getter, with ArrayBool as its final else.
        case ExcelSheetCastType::ArrayBool: {
            fsm::Variable* array = resultArrayVariable.Find(*machine);
            if (array == nullptr) break;
            if (resultCastType == ExcelSheetCastType::ArrayString) FillArray(*array, sheet->GetStringArray1(id, key));
            else if (resultCastType == ExcelSheetCastType::ArrayInt) FillArray(*array, sheet->GetIntArray1(id, key));
            else if (resultCastType == ExcelSheetCastType::ArrayFloat) FillArray(*array, sheet->GetFloatArray1(id, key));
            else FillArray(*array, sheet->GetBoolArray1(id, key));
            break;
        }
    }
    Finish();
}

// The quoted names are separate from the C++ members, so renaming a member does not rename its
// registered field. The three select switches are registered too, although OnEnter does not read
// them.
void GetExcelData::Reflect(engine::TypeBuilder<GetExcelData>& b) {
    b.Name("Project.GetExcelData").Base<fsm::Action>();
    b.Field("excelSheetName", &GetExcelData::excelSheetName);
    b.Field("useGetGroup", &GetExcelData::useGetGroup);
    b.Field("selectID", &GetExcelData::selectID);
    b.Field("selectKEY", &GetExcelData::selectKEY);
    b.Field("selectGROUP", &GetExcelData::selectGROUP);
    b.Field("ID", &GetExcelData::ID);
    b.Field("KEY", &GetExcelData::KEY);
    b.Field("GROUP", &GetExcelData::GROUP);
    b.Field("resultCastType", &GetExcelData::resultCastType);
    b.Field("resultStringVariable", &GetExcelData::resultStringVariable);
    b.Field("resultIntVariable", &GetExcelData::resultIntVariable);
    b.Field("resultFloatVariable", &GetExcelData::resultFloatVariable);
    b.Field("resultBoolVariable", &GetExcelData::resultBoolVariable);
    b.Field("resultArrayVariable", &GetExcelData::resultArrayVariable);
}

}  // namespace Project
