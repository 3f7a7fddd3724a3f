#pragma once

#include <string>

namespace bench {

// A character-like sheet of `rows` rows: plain, numeric and array cells, nearly all written as
// strings (names, numbers and lists as text, descriptions with escapes); about 250 bytes a row.
inline std::string SheetRowsText(int rows) {
    const char* columns[][2] = {
        {"name", "string"},        {"level", "int"},        {"hp", "float"},
        {"atk_interval", "float"}, {"quality", "string"},   {"race", "string"},
        {"skills", "ARRAY1"},      {"grid", "ARRAY2"},      {"description", "string"},
        {"group_id", "string"},    {"formation", "string"}, {"value_float", "float"},
    };
    std::string out = "{\"sheet\":\"bench\",\"ids\":[";
    for (int i = 0; i < rows; ++i) out += (i ? ",\"" : "\"") + std::to_string(100000 + i) + "\"";
    out += "],\"keys\":[";
    bool first = true;
    for (const auto& column : columns) {
        out += first ? "" : ",";
        first = false;
        out += std::string("{\"key\":\"") + column[0] + "\",\"type\":\"" + column[1] + "\"}";
    }
    out += "],\"datas\":[";
    for (int i = 0; i < rows; ++i) {
        const std::string n = std::to_string(i);
        out += i ? ",[" : "[";
        out += "\"hero_" + n + "\",\"" + std::to_string(i % 120) + "\",\"" + std::to_string(1000 + i % 977) +
               ".5\",\"1.25\",\"epic\",\"wing\",";
        out += "\"[\\\"" + n + "\\\",\\\"" + std::to_string(i * 7 % 1000) + "\\\",\\\"3\\\"]\",";
        out += "\"[[1," + n + "],[2,3,4]]\",";
        out += "\"A fighter of the " + n + "th troop, strong against wing units\\nand weak to brute.\",";
        out += "\"troop_" + std::to_string(i % 50) + "\",\"five\",\"0.75\"]";
    }
    out += "]}";
    return out;
}

}  // namespace bench
