// Throughput of the JSON decoder and the sheet scanner on a large generated sheet text,
// next to nlohmann::json::parse of the same text.
#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>

#include <string>

#include "foundation/serialize/JSON.h"
#include "foundation/sheets/ExcelSheet.h"

namespace {

using Morvant::Utility::ExcelSheet;
using Morvant::Utility::JSON;

// About 6 MB: 24000 rows of a character-like sheet with plain, numeric and array cells.
const std::string& SheetText() {
    static const std::string text = [] {
        constexpr int kRows = 24000;
        const char* columns[][2] = {
            {"name", "string"},        {"level", "int"},          {"hp", "float"},
            {"atk_interval", "float"}, {"quality", "string"},     {"race", "string"},
            {"skills", "ARRAY1"},      {"grid", "ARRAY2"},        {"description", "string"},
            {"group_id", "string"},    {"formation", "string"},   {"value_float", "float"},
        };
        std::string out = "{\"sheet\":\"bench\",\"ids\":[";
        for (int i = 0; i < kRows; ++i) out += (i ? ",\"" : "\"") + std::to_string(100000 + i) + "\"";
        out += "],\"keys\":[";
        bool first = true;
        for (const auto& column : columns) {
            out += first ? "" : ",";
            first = false;
            out += std::string("{\"key\":\"") + column[0] + "\",\"type\":\"" + column[1] + "\"}";
        }
        out += "],\"datas\":[";
        for (int i = 0; i < kRows; ++i) {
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
    }();
    return text;
}

void BM_JsonDecode(benchmark::State& state) {
    const std::string& text = SheetText();
    for (auto _ : state) {
        bool success = false;
        auto value = JSON::JsonDecode(std::string_view(text), success);
        if (!success) state.SkipWithError("decode failed");
        benchmark::DoNotOptimize(value);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}

void BM_ExcelSheetParse(benchmark::State& state) {
    const std::string& text = SheetText();
    for (auto _ : state) {
        ExcelSheet sheet;
        sheet.Parse(text);
        benchmark::DoNotOptimize(sheet.GetIds().size());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}

void BM_NlohmannParse(benchmark::State& state) {
    const std::string& text = SheetText();
    for (auto _ : state) {
        auto value = nlohmann::json::parse(text);
        benchmark::DoNotOptimize(value);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}

BENCHMARK(BM_JsonDecode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExcelSheetParse)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NlohmannParse)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
