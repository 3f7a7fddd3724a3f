#include "apps/HostSession.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "apps/SheetReport.h"
#include "platform/assets/ContentCatalog.h"
#include "platform/assets/Sha256.h"
#include "support/TempFolder.h"

namespace Project {
namespace {

namespace fs = std::filesystem;

struct HostRun {
    int code;
    std::string out;
    std::string err;
};

class HostSessionTest : public ::testing::Test {
protected:
    HostRun Run(const fs::path& content, const fs::path& module) {
        HostSession::Options options;
        options.contentFolder = content;
        options.moduleFile = module;
        options.dataFolder = root / "data";
        std::ostringstream out, err;
        const int code = HostSession(options, out, err).Run();
        return {code, out.str(), err.str()};
    }

    // A copy of the sample content whose stage sheet is replaced (catalog kept consistent).
    fs::path ContentWithStage(const std::string& stageText) {
        const fs::path content = root / "content";
        fs::copy(fs::path(BG_SOURCE_DIR) / "content/sample", content, fs::copy_options::recursive);
        std::ofstream(content / "sheets/stage.json", std::ios::binary) << stageText;
        std::ifstream in(content / "catalog.json");
        auto catalog = assets::ContentCatalog::Parse(std::string(std::istreambuf_iterator<char>(in), {}));
        for (auto& entry : catalog.entries) {
            if (entry.address != "sheets/stage.json") continue;
            entry.hash = assets::Sha256::Hex(stageText);
            entry.size = static_cast<std::int64_t>(stageText.size());
        }
        std::ofstream(content / "catalog.json", std::ios::binary) << catalog.ToJson();
        return content;
    }

    testsupport::TempFolder temp{"host-session-test"};
    fs::path root = temp.path();
};

TEST_F(HostSessionTest, SampleContentRunsSheetsModuleAndDriver) {
    const fs::path sample = fs::path(BG_SOURCE_DIR) / "content/sample";
    const HostRun run = Run(sample, BG_SAMPLE_MODULE_BYTES);
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(run.err, "");

    // The parallel load reports every sheet exactly as the plain file report does.
    std::ostringstream fileReport, ignored;
    ASSERT_EQ(ReportSheets(sample, fileReport, ignored), 0);
    EXPECT_NE(run.out.find(fileReport.str()), std::string::npos) << run.out;

    // Every sample effect plays through the effect manager and comes back to its pool.
    EXPECT_NE(run.out.find("effects: 3 templates played through the effect manager"), std::string::npos) << run.out;
    // The sample views, driven by their state machines and the module's step adaptor.
    for (const char* line : {"ui: push    [MainMenu] [Dialog]\n", "ui: toast   Toast\n", "ui: pop     [MainMenu]\n", "ui: replace [ScrollList]\n"})
        EXPECT_NE(run.out.find(line), std::string::npos) << line;
    for (const char* line : {"aura_01 (timeline): held until soft-stopped at 1.00 s, stopped and back in its pool at",
                             "bolt_01 (line): stopped and back in its pool at", "hit_01 (particles): stopped and back in its pool at"})
        EXPECT_NE(run.out.find(line), std::string::npos) << line;

    EXPECT_NE(run.out.find("\"Hotfix, Version=1.0.0.0\" verified"), std::string::npos);
    EXPECT_NE(run.out.find("1 player event recorded; received: POST /Client/LoginWithCustomID x1 POST /Client/WritePlayerEvent x1"),
              std::string::npos);
    EXPECT_NE(run.out.find("SetSheet(sheet)"), std::string::npos);  // the module's "parameter" receiver
    const auto after = run.out.find("driver journal after the frames:");
    ASSERT_NE(after, std::string::npos);
    const std::string journal = run.out.substr(after);
    for (const char* call : {"OnFrame", "OnFixedStep", "OnPause(true)", "OnPause(false)", "OnQuit"})
        EXPECT_NE(journal.find(call), std::string::npos) << call;
}

TEST_F(HostSessionTest, BadInputNamesTheFileAndFails) {
    struct Case {
        const char* what;
        fs::path content;
        fs::path module;
        std::string expected;
    };
    const fs::path sample = fs::path(BG_SOURCE_DIR) / "content/sample";
    const fs::path missing = root / "missing";
    const Case cases[] = {
        {"missing folder", missing, "", "content folder not found: " + missing.string()},
        {"folder without catalog", root, "", "content catalog not found: " + (root / "catalog.json").string()},
        {"refused module", sample, BG_SAMPLE_MODULE_WRONG_KEY_BYTES,
         std::string("module ") + BG_SAMPLE_MODULE_WRONG_KEY_BYTES + " refused"},
        {"missing module", sample, root / "none.bytes", "cannot read module " + (root / "none.bytes").string()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const HostRun run = Run(c.content, c.module);
        EXPECT_EQ(run.code, 1);
        EXPECT_NE(run.err.find(c.expected), std::string::npos) << run.err;
    }
}

TEST_F(HostSessionTest, RefusedCatalogIsReportedBeforeAnyModuleIsLaunched) {
    const fs::path content = root / "content";
    fs::copy(fs::path(BG_SOURCE_DIR) / "content/sample", content, fs::copy_options::recursive);
    std::ofstream(content / "catalog.json", std::ios::binary) << R"({"format": 1, "id": "sample", "assets": [
        {"address": "sheets/stage.json", "type": "TextAsset", "file": "sheets/stage.json",
         "hash": ")" + assets::Sha256::Hex("x") + R"(", "size": 6000000000000000000, "labels": ["sheets"]}]})";
    const HostRun run = Run(content, BG_SAMPLE_MODULE_BYTES);
    EXPECT_EQ(run.code, 1);
    EXPECT_NE(run.err.find("host: content catalog refused: "), std::string::npos) << run.err;
    EXPECT_NE(run.err.find((content / "catalog.json").string()), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("\"size\" is not a byte count"), std::string::npos) << run.err;
    EXPECT_EQ(run.out.find("module:"), std::string::npos) << run.out;
}

TEST_F(HostSessionTest, MalformedSheetIsNamedAndFailsTheRun) {
    const fs::path content =
        ContentWithStage(R"({"sheet":"stage","ids":["1","1"],"keys":[{"key":"v","type":"int"}],"datas":[["1"],["2"]]})");
    const HostRun run = Run(content, "");
    EXPECT_EQ(run.code, 1);
    EXPECT_NE(run.err.find((content / "sheets/stage.json").string() + ": "), std::string::npos) << run.err;
    EXPECT_EQ(run.out.find("sheet \""), std::string::npos);  // no report after a failed load
}

}  // namespace
}  // namespace Project
