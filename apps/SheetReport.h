#pragma once

#include <filesystem>
#include <iosfwd>
#include <string_view>

namespace Morvant::Utility {
class ExcelSheet;
}

namespace Project {

// Loads every sheet text (*.json) of `contentFolder`/sheets, in file-name order, and writes for
// each its name, row count and column names to `out`. A missing folder, an unreadable file or a
// malformed sheet is written to `err` with the file's path. Returns 0 when every sheet loaded,
// else 1.
int ReportSheets(const std::filesystem::path& contentFolder, std::ostream& out, std::ostream& err);

// One report line: sheet "<name>" (<file>): <rows> rows, <columns> columns: a, b, ...
void WriteSheetLine(std::ostream& out, const Morvant::Utility::ExcelSheet& sheet, std::string_view fileName);

}  // namespace Project
