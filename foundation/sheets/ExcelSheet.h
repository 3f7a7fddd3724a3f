#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

#include "platform/core/OrderedMap.h"

namespace Morvant::Utility {

// One table of game data parsed from its sheet text ("sheet", "ids", "keys", "datas") in a
// single pass. Lookups by row id and column name never fail: a missing row, column or cell
// gives the neutral default of the getter.
class ExcelSheet {
public:
    struct Key;  // ExcelSheetKey.h
    class Row;   // ExcelSheetRow.h

    using StringArray1 = std::vector<std::string>;
    using StringArray2 = std::vector<StringArray1>;
    // A plain string, or the decoded strings of an ARRAY1 / ARRAY2 column.
    using Cell = std::variant<std::string, StringArray1, StringArray2>;

    static constexpr std::string_view ARRAY1 = "ARRAY1";
    static constexpr std::string_view ARRAY2 = "ARRAY2";
    // A settable text sink for callers; the sheet itself never writes to it.
    static inline std::function<void(const std::string&)> LogDelegate;

    ExcelSheet();
    ~ExcelSheet();
    ExcelSheet(const ExcelSheet&) = delete;
    ExcelSheet& operator=(const ExcelSheet&) = delete;
    // Rows refer back to their sheet; a move re-points them.
    ExcelSheet(ExcelSheet&& other) noexcept;
    ExcelSheet& operator=(ExcelSheet&& other) noexcept;

    // Replaces the sheet's content with `content` and returns this sheet; an empty text
    // returns null and changes nothing. Throws ExcelSheetError on a malformed text, leaving
    // the previous content in place.
    ExcelSheet* Parse(std::string_view content);

    [[nodiscard]] const std::string& Name() const noexcept { return sheetName; }
    [[nodiscard]] std::vector<std::string> GetIds() const { return ids; }
    [[nodiscard]] bool HasId(std::string_view id) const;
    [[nodiscard]] std::vector<std::string> GetKeys() const;
    [[nodiscard]] bool HasKey(std::string_view key) const;
    // The row of `id`; the first row for an id without a row; null only for a sheet without rows.
    [[nodiscard]] const Row* GetRow(std::string_view id) const;

    // Distinct cell texts of column `key`, in order of first appearance.
    [[nodiscard]] std::vector<std::string> GetGroups(std::string_view key) const;
    [[nodiscard]] bool HasGroup(std::string_view key, const std::string& group) const;
    // Rows whose cell text in column `key` equals `group`, in sheet order.
    [[nodiscard]] std::vector<const Row*> GetGroup(std::string_view key, const std::string& group) const;

    [[nodiscard]] int32_t GetInt(std::string_view id, std::string_view key) const;
    [[nodiscard]] int64_t GetLong(std::string_view id, std::string_view key) const;
    [[nodiscard]] float GetFloat(std::string_view id, std::string_view key) const;
    [[nodiscard]] double GetDouble(std::string_view id, std::string_view key) const;
    [[nodiscard]] bool GetBool(std::string_view id, std::string_view key) const;
    [[nodiscard]] std::string GetString(std::string_view id, std::string_view key) const;
    [[nodiscard]] std::vector<int32_t> GetIntArray1(std::string_view id, std::string_view key) const;
    [[nodiscard]] std::vector<int64_t> GetLongArray1(std::string_view id, std::string_view key) const;
    [[nodiscard]] std::vector<float> GetFloatArray1(std::string_view id, std::string_view key) const;
    [[nodiscard]] std::vector<double> GetDoubleArray1(std::string_view id, std::string_view key) const;
    [[nodiscard]] std::vector<bool> GetBoolArray1(std::string_view id, std::string_view key) const;
    [[nodiscard]] const StringArray1& GetStringArray1(std::string_view id, std::string_view key) const;
    [[nodiscard]] std::vector<std::vector<int32_t>> GetIntArray2(std::string_view id, std::string_view key) const;
    [[nodiscard]] std::vector<std::vector<int64_t>> GetLongArray2(std::string_view id, std::string_view key) const;
    [[nodiscard]] std::vector<std::vector<float>> GetFloatArray2(std::string_view id, std::string_view key) const;
    [[nodiscard]] std::vector<std::vector<double>> GetDoubleArray2(std::string_view id, std::string_view key) const;
    [[nodiscard]] std::vector<std::vector<bool>> GetBoolArray2(std::string_view id, std::string_view key) const;
    [[nodiscard]] const StringArray2& GetStringArray2(std::string_view id, std::string_view key) const;

private:
    friend class Row;
    class Scanner;

    struct TextHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view text) const noexcept { return std::hash<std::string_view>{}(text); }
    };
    using IndexMap = std::unordered_map<std::string, int, TextHash, std::equal_to<>>;
    using GroupIndex = engine::OrderedMap<std::string, std::vector<int>>;

    // Column index of `key`, or -1.
    [[nodiscard]] int ColumnIndex(std::string_view key) const;
    // The row of (id, key) and the column index, or an empty row when either is missing.
    [[nodiscard]] const Row& CellRow(std::string_view id, std::string_view key, int& column) const;
    const GroupIndex& searchAndCacheGroupsPointer(std::string_view key) const;
    void RepointRows() noexcept;

    std::string sheetName;
    std::vector<std::string> ids;
    std::vector<Key> keys;
    std::vector<Row> originalDatas;
    IndexMap idsPointer;
    IndexMap keysPointer;
    // Built per column on first use; group queries on one sheet never run concurrently.
    mutable std::unordered_map<std::string, GroupIndex, TextHash, std::equal_to<>> groupsPointer;
};

}  // namespace Morvant::Utility

#include "foundation/sheets/ExcelSheetKey.h"
#include "foundation/sheets/ExcelSheetRow.h"
