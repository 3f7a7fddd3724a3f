#pragma once

#include <string>

#include "foundation/sheets/ExcelSheet.h"

namespace Morvant::Utility {

// One column of a sheet.
struct ExcelSheet::Key {
    int index = 0;      // position in the sheet's columns
    std::string value;  // column name
    std::string type;   // column type text; only ARRAY1 and ARRAY2 mean anything to the sheet
};

}  // namespace Morvant::Utility
