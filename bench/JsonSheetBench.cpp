// Throughput of the JSON decoder and the sheet scanner on a large generated sheet text,
// next to nlohmann::json::parse of the same text.
#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>

#include <string>

#include "SheetRowsText.h"
#include "foundation/serialize/JSON.h"
#include "foundation/sheets/ExcelSheet.h"

namespace {

using Morvant::Utility::ExcelSheet;
using Morvant::Utility::JSON;

// About 5 MB: 24000 rows of a character-like sheet with plain, numeric and array cells.
const std::string& SheetText() {
    static const std::string text = bench::SheetRowsText(24000);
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
