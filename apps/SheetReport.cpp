#include "apps/SheetReport.h"

#include <algorithm>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include "foundation/sheets/ExcelSheet.h"
#include "foundation/sheets/ExcelSheetError.h"

namespace Project {

namespace {

bool ReadText(const std::filesystem::path& file, std::string& text) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    std::ostringstream buffer;
    buffer << in.rdbuf();
    text = buffer.str();
    return !in.bad();
}

std::vector<std::filesystem::path> SheetFiles(const std::filesystem::path& folder, std::error_code& error) {
    std::vector<std::filesystem::path> files;
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        if (it->path().extension() == ".json" && it->is_regular_file()) files.push_back(it->path());
    }
    std::sort(files.begin(), files.end());
    return files;
}

}  // namespace

int ReportSheets(const std::filesystem::path& contentFolder, std::ostream& out, std::ostream& err) {
    std::error_code error;
    if (!std::filesystem::is_directory(contentFolder, error)) {
        err << "host: content folder not found: " << contentFolder.string() << '\n';
        return 1;
    }
    const std::filesystem::path folder = contentFolder / "sheets";
    if (!std::filesystem::is_directory(folder, error)) {
        err << "host: sheet folder not found: " << folder.string() << '\n';
        return 1;
    }
    const auto files = SheetFiles(folder, error);
    if (error) {
        err << "host: cannot list " << folder.string() << ": " << error.message() << '\n';
        return 1;
    }
    int failures = 0;
    for (const auto& file : files) {
        std::string text;
        if (!ReadText(file, text)) {
            err << "host: cannot read " << file.string() << '\n';
            ++failures;
            continue;
        }
        Morvant::Utility::ExcelSheet sheet;
        try {
            if (!sheet.Parse(text)) {
                err << "host: " << file.string() << ": empty sheet text\n";
                ++failures;
                continue;
            }
        } catch (const Morvant::Utility::ExcelSheetError& parseError) {
            err << "host: " << file.string() << ": " << parseError.what() << '\n';
            ++failures;
            continue;
        }
        WriteSheetLine(out, sheet, file.filename().string());
    }
    return failures == 0 ? 0 : 1;
}

void WriteSheetLine(std::ostream& out, const Morvant::Utility::ExcelSheet& sheet, std::string_view fileName) {
    const auto keys = sheet.GetKeys();
    out << "sheet \"" << sheet.Name() << "\" (" << fileName << "): " << sheet.GetIds().size() << " rows, "
        << keys.size() << " columns:";
    for (std::size_t i = 0; i < keys.size(); ++i) out << (i ? ", " : " ") << keys[i];
    out << '\n';
}

}  // namespace Project
