#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/sheets/ExcelSheet.h"

namespace Morvant::Utility {

// One row of a sheet: its cells in column order. Getters by column name or column index give
// the getter's default for a missing column, an index out of range or a cell of another kind.
class ExcelSheet::Row {
public:
    Row() = default;
    Row(const ExcelSheet* owner, int index, std::vector<Cell> cells)
        : sheet(owner), rowIndex(index), rowDatas(std::move(cells)) {}

    const ExcelSheet* sheet = nullptr;  // the owning sheet, not owned
    int rowIndex = 0;                   // ordinal of the row array inside "datas"
    std::vector<Cell> rowDatas;

    // The sheet's id at rowIndex; empty when the sheet has fewer ids than rows.
    [[nodiscard]] std::string GetId() const;
    [[nodiscard]] bool HasKey(std::string_view key) const;

    [[nodiscard]] int32_t GetInt(std::string_view key) const;
    [[nodiscard]] int64_t GetLong(std::string_view key) const;
    [[nodiscard]] float GetFloat(std::string_view key) const;
    [[nodiscard]] double GetDouble(std::string_view key) const;
    [[nodiscard]] bool GetBool(std::string_view key) const;
    [[nodiscard]] std::string GetString(std::string_view key) const;
    [[nodiscard]] std::vector<int32_t> GetIntArray1(std::string_view key) const;
    [[nodiscard]] std::vector<int64_t> GetLongArray1(std::string_view key) const;
    [[nodiscard]] std::vector<float> GetFloatArray1(std::string_view key) const;
    [[nodiscard]] std::vector<double> GetDoubleArray1(std::string_view key) const;
    [[nodiscard]] std::vector<bool> GetBoolArray1(std::string_view key) const;
    [[nodiscard]] const StringArray1& GetStringArray1(std::string_view key) const;
    [[nodiscard]] std::vector<std::vector<int32_t>> GetIntArray2(std::string_view key) const;
    [[nodiscard]] std::vector<std::vector<int64_t>> GetLongArray2(std::string_view key) const;
    [[nodiscard]] std::vector<std::vector<float>> GetFloatArray2(std::string_view key) const;
    [[nodiscard]] std::vector<std::vector<double>> GetDoubleArray2(std::string_view key) const;
    [[nodiscard]] std::vector<std::vector<bool>> GetBoolArray2(std::string_view key) const;
    [[nodiscard]] const StringArray2& GetStringArray2(std::string_view key) const;

    [[nodiscard]] int32_t GetInt(int index) const;
    [[nodiscard]] int64_t GetLong(int index) const;
    [[nodiscard]] float GetFloat(int index) const;
    [[nodiscard]] double GetDouble(int index) const;
    [[nodiscard]] bool GetBool(int index) const;
    [[nodiscard]] std::string GetString(int index) const;
    [[nodiscard]] std::vector<int32_t> GetIntArray1(int index) const;
    [[nodiscard]] std::vector<int64_t> GetLongArray1(int index) const;
    [[nodiscard]] std::vector<float> GetFloatArray1(int index) const;
    [[nodiscard]] std::vector<double> GetDoubleArray1(int index) const;
    [[nodiscard]] std::vector<bool> GetBoolArray1(int index) const;
    [[nodiscard]] const StringArray1& GetStringArray1(int index) const;
    [[nodiscard]] std::vector<std::vector<int32_t>> GetIntArray2(int index) const;
    [[nodiscard]] std::vector<std::vector<int64_t>> GetLongArray2(int index) const;
    [[nodiscard]] std::vector<std::vector<float>> GetFloatArray2(int index) const;
    [[nodiscard]] std::vector<std::vector<double>> GetDoubleArray2(int index) const;
    [[nodiscard]] std::vector<std::vector<bool>> GetBoolArray2(int index) const;
    [[nodiscard]] const StringArray2& GetStringArray2(int index) const;

private:
    // The cell at `index`, or null out of range.
    [[nodiscard]] const Cell* CellAt(int index) const;
    [[nodiscard]] int ColumnOf(std::string_view key) const;
};

}  // namespace Morvant::Utility
