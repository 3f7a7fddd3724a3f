#pragma once

#include <string>
#include <string_view>

#include "platform/core/Value.h"

namespace anim::detail {

// Parses JSON text into a loosely typed value; throws engine::FormatError on bad JSON.
engine::Value ParseJson(std::string_view json, const std::string& what);
// Reads a whole file as text; throws engine::FormatError when it cannot be read.
std::string ReadTextFile(const std::string& path);

// Checked reads from a data document; each throws engine::FormatError naming `where`.
class DataReader {
public:
    DataReader(const engine::Value& table, std::string where);

    [[nodiscard]] const engine::ValueTable& table() const { return *table_; }
    [[nodiscard]] const std::string& where() const { return where_; }
    [[nodiscard]] bool Has(std::string_view key) const;
    // Rejects keys outside `known` (a typo would otherwise be silently ignored).
    void OnlyKeys(std::initializer_list<std::string_view> known) const;

    [[nodiscard]] std::string String(std::string_view key, std::string fallback) const;
    [[nodiscard]] std::string RequiredString(std::string_view key) const;
    [[nodiscard]] double Number(std::string_view key, double fallback) const;
    [[nodiscard]] double RequiredNumber(std::string_view key) const;
    [[nodiscard]] bool Bool(std::string_view key, bool fallback) const;
    // The list under `key` (empty when missing).
    [[nodiscard]] const engine::ValueList& List(std::string_view key) const;
    // The value under `key` (absent when missing).
    [[nodiscard]] const engine::Value& Get(std::string_view key) const;

    [[noreturn]] void Fail(const std::string& message) const;

private:
    const engine::ValueTable* table_;
    std::string where_;
};

// A number value as double; throws engine::FormatError naming `where` for other kinds or
// for a value that is not finite.
double FiniteNumber(const engine::Value& value, const std::string& where);

}  // namespace anim::detail
