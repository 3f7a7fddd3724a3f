#pragma once

#include <cstdint>
#include <string>

#include "platform/statemachine/Action.h"
#include "platform/statemachine/VariableRef.h"

namespace Project {

// What GetExcelData reads a cell as.
enum class ExcelSheetCastType : int32_t {
    String = 0, Int = 1, Float = 2, Bool = 3, ArrayString = 4, ArrayInt = 5, ArrayFloat = 6, ArrayBool = 7,
};

// Reads one sheet cell into a variable, or the ids of a group of rows ("取得資料表的資料"). A
// missing sheet is logged and the action does not finish.
class GetExcelData : public fsm::Action {
public:
    std::string excelSheetName;
    bool useGetGroup = false;
    // Editor switches only.
    bool selectID = false;
    bool selectKEY = false;
    bool selectGROUP = false;
    fsm::VariableRef ID;
    fsm::VariableRef KEY;
    fsm::VariableRef GROUP;
    ExcelSheetCastType resultCastType = ExcelSheetCastType::String;
    fsm::VariableRef resultStringVariable;
    fsm::VariableRef resultIntVariable;
    fsm::VariableRef resultFloatVariable;
    fsm::VariableRef resultBoolVariable;
    // In group mode it receives the matching rows' ids, in sheet order.
    fsm::VariableRef resultArrayVariable;

    void OnEnter() override;
    static void Reflect(engine::TypeBuilder<GetExcelData>& b);
};

}  // namespace Project
