// The JSON coder next to nlohmann-json, RapidJSON and simdjson on the same texts, interleaved
// (see Interleaved.h): counters x_<name> are our median time over theirs.
#include <benchmark/benchmark.h>

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>
#include <simdjson.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "Interleaved.h"
#include "SheetRowsText.h"
#include "foundation/serialize/JSON.h"

namespace {

using Morvant::Utility::JSON;

// About 5 MB: an array of objects with integers, floats, doubles, strings, lists and a
// nested object, as sheets and saved state look.
std::string ObjectArrayText() {
    // The fixed seed gives the same numbers at every call, so each run of the benchmark, and each
    // library in it, works on the same text.
    std::mt19937 random(17);
    std::string out = "[";
    // The size is checked before an object is added, so the last one is always whole and the text
    // ends slightly above 5,000,000 bytes.
    for (int i = 0; out.size() < 5'000'000; ++i) {
        const std::string n = std::to_string(i);
        if (i > 0) out += ',';
        out += "{\"id\":" + n + ",\"name\":\"unit_" + n + "\",\"level\":" + std::to_string(random() % 120);
        out += ",\"hp\":" + std::to_string(1000 + random() % 9000) + ".5";
        // The digits are not padded: 7 gives 0.7 and 70 gives 0.70, so the fraction has one to
        // three digits.
        out += ",\"speed\":0." + std::to_string(random() % 1000);
        // The sum lies between 100000000 and 999999999, so there are nine digits after the point
        // in each object, more than a float can hold.
        out += ",\"crit\":0." + std::to_string(100000000 + random() % 900000000);
        // Above 2,147,483,647, so a signed 32-bit integer cannot hold it.
        out += ",\"gold\":" + std::to_string(3'000'000'000LL + random() % 1000);
        out += ",\"scale\":" + std::to_string(random() % 9 + 1) + "e-05";
        out += ",\"alive\":" + std::string(random() % 2 ? "true" : "false") + ",\"target\":null";
        out += ",\"skills\":[" + std::to_string(random() % 50) + "," + std::to_string(random() % 50) + ",\"s_" +
               std::to_string(random() % 300) + "\"]";
        out += ",\"pos\":{\"x\":" + std::to_string(random() % 200) + ".25,\"y\":-" + std::to_string(random() % 200) +
               ".75,\"layer\":\"ground\"}";
        // The doubled backslashes leave JSON escapes in the text, so a decoder has to unescape
        // this string and cannot just copy it.
        out += ",\"note\":\"A fighter of troop " + n + ",\\n strong against \\\"wing\\\" units\"}";
    }
    out += "]";
    return out;
}

// About 2 KB nested several levels deep, with escapes and characters beyond the basic plane,
// both escaped and written as they are.
std::string NestedText() {
    // The escaped pair d83d, de00 and the four raw bytes after it are the same character, so both
    // ways of reading it are exercised in one string.
    std::string out = "{\"title\":\"caf\\u00e9 \\u4e2d\\u6587 \\ud83d\\ude00 \xF0\x9F\x98\x80 tab\\there\",\"levels\":[";
    for (int i = 0; i < 6; ++i) {
        const std::string n = std::to_string(i);
        if (i > 0) out += ',';
        // The ratio puts the index between two fixed digits: 0.05 for the first level, 0.55 for
        // the last. The escaped slash is optional in JSON, but a decoder must accept it.
        out += "{\"depth\":" + n + ",\"label\":\"\\\"quoted\\\" \\\\ back\\/slash \\ud834\\udd1e\",\"ratio\":0." + n +
               "5,\"child\":{\"items\":[1,2.5,-3e2,{\"deep\":[[\"x\\ny\",true],[null,1.0000001]]}],\"emoji\":\"\xF0\x9F\x8E\xAE\xE2\x9C\x93\"}}";
    }
    out += "],\"tail\":{\"a\":{\"b\":{\"c\":{\"d\":\"\\u00e9\\u00e8\\u00ea\\ud83c\\udf89\"}}}}}";
    return out;
}

// The sample content's sheets, each a text of its own.
std::vector<std::string> SampleSheetTexts() {
    // A missing folder throws here, since the iterator is made without an error code.
    std::vector<std::string> texts;
    for (const auto& entry : std::filesystem::directory_iterator(BG_SOURCE_DIR "/content/sample/sheets")) {
        if (entry.path().extension() != ".json") continue;
        // Binary mode keeps the bytes as they are on disk, and their number enters the throughput.
        std::ifstream in(entry.path(), std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        texts.push_back(text.str());
    }
    // Directory order is unspecified; sorting by content gives every run the same sequence.
    std::sort(texts.begin(), texts.end());
    return texts;
}

// One timed sample is a pass over the whole list, not a single text. What only prepares the input
// happens before RunInterleaved, so it is in nobody's time.
void DecodeAgainstOthers(benchmark::State& state, const std::vector<std::string>& texts) {
    std::size_t bytes = 0;
    std::vector<simdjson::padded_string> padded;
    for (const auto& text : texts) {
        bytes += text.size();
        // simdjson reads a little past the end of its input and needs spare bytes there. Copying
        // here keeps that cost out of its timed runs.
        padded.emplace_back(text);
        bool success = false;
        (void)JSON::JsonDecode(std::string_view(text), success);
        if (!success) state.SkipWithError("our decode failed");
    }
    // One parser serves all texts and rounds, so its buffers are reused. Its documents live inside
    // it and are valid only until the next parse.
    simdjson::dom::parser simd;
    bench::RunInterleaved(
        state,
        {
            {"ours",
             [&] {
                 // The decoded value is a temporary, so freeing it is part of the measured time,
                 // as it is for nlohmann below.
                 for (const auto& text : texts) benchmark::DoNotOptimize(JSON::JsonDecode(std::string_view(text)));
             }},
            {"nlohmann",
             [&] {
                 for (const auto& text : texts) benchmark::DoNotOptimize(nlohmann::json::parse(text));
             }},
            {"rapidjson",
             [&] {
                 for (const auto& text : texts) {
                     // A new document for each text, so its allocations and their release are
                     // counted too.
                     rapidjson::Document document;
                     // This parse leaves the source unchanged, which the in-situ variant would
                     // not; the same text is read again in the next round.
                     document.Parse(text.data(), text.size());
                     benchmark::DoNotOptimize(document.HasParseError());
                 }
             }},
            {"simdjson",
             [&] {
                 for (const auto& text : padded) {
                     auto document = simd.parse(text);
                     benchmark::DoNotOptimize(document.error());
                 }
             }},
        });
    // The iteration time is our decoder's alone, so the rate shown is ours, over the bytes of all
    // texts together.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes));
}

void BM_DecodeObjectArray5MB(benchmark::State& state) { DecodeAgainstOthers(state, {ObjectArrayText()}); }
void BM_DecodeSampleSheets(benchmark::State& state) { DecodeAgainstOthers(state, SampleSheetTexts()); }
void BM_DecodeNested2KB(benchmark::State& state) { DecodeAgainstOthers(state, {NestedText()}); }
// About 5 MB of sheet rows whose cells are nearly all strings.
void BM_DecodeStringRows5MB(benchmark::State& state) { DecodeAgainstOthers(state, {bench::SheetRowsText(24000)}); }

// Each library encodes a tree that it decoded itself from the same text, and builds it before the
// timing starts.
void EncodeAgainstOthers(benchmark::State& state, const std::string& text) {
    const engine::Value tree = JSON::JsonDecode(std::string_view(text));
    const nlohmann::json theirs = nlohmann::json::parse(text);
    rapidjson::Document document;
    document.Parse(text.data(), text.size());
    if (!JSON::JsonEncode(tree)) state.SkipWithError("our encode failed");
    bench::RunInterleaved(state,
                   {
                       {"ours", [&] { benchmark::DoNotOptimize(JSON::JsonEncode(tree)); }},
                       {"nlohmann", [&] { benchmark::DoNotOptimize(theirs.dump()); }},
                       {"rapidjson",
                        [&] {
                            // The buffer is made anew in each run, so its growth is paid for here
                            // just as the others pay for their result strings.
                            rapidjson::StringBuffer buffer;
                            rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
                            document.Accept(writer);
                            benchmark::DoNotOptimize(buffer.GetSize());
                        }},
                   });
    // Counts the input text, not the output, whose length may differ between the libraries.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}

void BM_EncodeObjectArray5MB(benchmark::State& state) { EncodeAgainstOthers(state, ObjectArrayText()); }
void BM_EncodeNested2KB(benchmark::State& state) { EncodeAgainstOthers(state, NestedText()); }

// Manual time takes what RunInterleaved sets, our run only; otherwise the other libraries' runs
// would count as ours. The two seconds are therefore filled by our time alone, and the benchmark
// lasts longer than that.
BENCHMARK(BM_DecodeObjectArray5MB)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_DecodeSampleSheets)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DecodeNested2KB)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DecodeStringRows5MB)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_EncodeObjectArray5MB)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_EncodeNested2KB)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
