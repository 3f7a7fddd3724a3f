#pragma once

#include <string>
#include <utility>

#include "foundation/text/FormatError.h"

namespace Morvant::Utility {

// A sheet text that cannot be parsed (a duplicate id or column, a row wider than its columns,
// a column type before any column, a malformed array cell). Names the sheet.
class ExcelSheetError : public FormatError {
public:
    ExcelSheetError(std::string sheetName, const std::string& detail)
        : FormatError("sheet \"" + sheetName + "\": " + detail), sheetName_(std::move(sheetName)) {}

    [[nodiscard]] const std::string& SheetName() const noexcept { return sheetName_; }

private:
    std::string sheetName_;
};

}  // namespace Morvant::Utility
