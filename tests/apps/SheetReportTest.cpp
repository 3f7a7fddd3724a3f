/*
 * Runs ReportSheets over a content folder with string streams in place of the console, then checks
 * the exit code, the summary lines and the error lines. Some tests read the sample content in the
 * source tree and also parse its sheets directly, so a changed value or a renamed column there
 * fails here. The others build a throwaway folder under the build directory and feed it malformed
 * or missing input.
 */
#include "apps/SheetReport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "foundation/sheets/ExcelSheet.h"

namespace Project {
namespace {

namespace fs = std::filesystem;

struct Report {
    int code;
    std::string out;
    std::string err;
};

Report RunReport(const fs::path& content) {
    std::ostringstream out;
    std::ostringstream err;
    const int code = ReportSheets(content, out, err);
    return {code, out.str(), err.str()};
}

class TempContent : public ::testing::Test {
protected:
    void SetUp() override {
        // The running test's name is part of the path, so two tests of this fixture never share a
        // folder.
        root = fs::path(BG_BINARY_DIR) / "sheet-report-test" /
               ::testing::UnitTest::GetInstance()->current_test_info()->name();
        // A run killed before TearDown leaves its files behind, and a stale sheet would change the
        // report.
        fs::remove_all(root);
        fs::create_directories(root / "sheets");
    }
    void TearDown() override { fs::remove_all(root); }
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // report reads it.
    void Write(const std::string& name, const std::string& text) { std::ofstream(root / "sheets" / name) << text; }
    fs::path root;
};

TEST(SheetReport, SampleContentLoadsEverySheet) {
    const Report report = RunReport(fs::path(BG_SOURCE_DIR) / "content" / "sample");
    EXPECT_EQ(report.code, 0) << report.err;
    EXPECT_EQ(report.err, "");
    for (const char* name : {"parameter", "stage", "property_addition", "troop_level", "skill", "hero"}) {
        EXPECT_NE(report.out.find(std::string("sheet \"") + name + "\""), std::string::npos) << name;
    }
    // The counts are part of the text, so adding a row to parameter.json means changing the 6
    // here.
    EXPECT_NE(report.out.find("sheet \"parameter\" (parameter.json): 6 rows, 2 columns: value_float, desc"),
              std::string::npos)
        << report.out;
}

// The rows and columns the battle reads by name are in the sample sheets.
TEST(SheetReport, SampleSheetsHoldWhatTheBattleReads) {
    // A failed parse does not stop the test: the sheet is returned all the same, and the lookups
    // on it report what is missing.
    const auto load = [](const char* name) {
        std::ifstream in(fs::path(BG_SOURCE_DIR) / "content" / "sample" / "sheets" / (std::string(name) + ".json"));
        std::stringstream text;
        text << in.rdbuf();
        Morvant::Utility::ExcelSheet sheet;
        EXPECT_NE(sheet.Parse(text.str()), nullptr) << name;
        return sheet;
    };
    const auto parameter = load("parameter");
    EXPECT_FLOAT_EQ(parameter.GetFloat("dodge_probability_max", "value_float"), 0.6f);
    EXPECT_FLOAT_EQ(parameter.GetFloat("mitigation_max", "value_float"), 0.75f);
    EXPECT_FLOAT_EQ(parameter.GetFloat("move_speed_min", "value_float"), 0.2f);
    EXPECT_FLOAT_EQ(parameter.GetFloat("move_speed_max", "value_float"), 2.0f);
    EXPECT_FLOAT_EQ(parameter.GetFloat("atk_speed_min", "value_float"), 0.5f);
    EXPECT_FLOAT_EQ(parameter.GetFloat("atk_speed_max", "value_float"), 3.0f);
    EXPECT_EQ(load("stage").GetString("3", "stage_type"), "boss");
    const auto addition = load("property_addition");
    for (const char* column : {"type", "value", "base_type", "skill_group"}) EXPECT_TRUE(addition.HasKey(column));
    const auto troops = load("troop_level");
    EXPECT_EQ(troops.GetGroup("group_id", "2001").size(), 3u);
    EXPECT_EQ(troops.GetString("2002_2", "formation"), "4");
    const auto skill = load("skill");
    EXPECT_EQ(skill.GetGroup("skill_group_id", "1001_1").at(1)->GetInt("level"), 2);
    const auto hero = load("hero");
    EXPECT_EQ(hero.GetFloatArray1("1001", "base_property"), (std::vector<float>{1200, 90, 40}));
    EXPECT_EQ(hero.GetString("1002", "atk_type"), "ranged");
}

// One good sheet stands among bad ones. Its summary must still be printed, each bad file must be
// named with its own reason, and the exit code is 1 all the same.
TEST_F(TempContent, MalformedSheetIsNamedAndFailsTheRun) {
    Write("a.json", R"({"sheet":"a","ids":["1"],"keys":[{"key":"k","type":"int"}],"datas":[["5"]]})");
    Write("b.json", R"({"sheet":"b","ids":["1","1"]})");
    Write("c.json", "");
    // This file must leave no summary line, which the exact comparison of the output below checks.
    Write("notes.txt", "not a sheet");
    const Report report = RunReport(root);
    EXPECT_EQ(report.code, 1);
    EXPECT_EQ(report.out, "sheet \"a\" (a.json): 1 rows, 1 columns: k\n");
    EXPECT_NE(report.err.find("b.json: sheet \"b\": duplicate id \"1\""), std::string::npos) << report.err;
    EXPECT_NE(report.err.find("c.json: empty sheet text"), std::string::npos) << report.err;
}

TEST_F(TempContent, MissingFoldersAreReported) {
    Report report = RunReport(root / "nowhere");
    EXPECT_EQ(report.code, 1);
    EXPECT_NE(report.err.find("content folder not found"), std::string::npos);
    EXPECT_NE(report.err.find("nowhere"), std::string::npos);

    // The content folder itself stays, so the report gets past its first check and fails on the
    // second one.
    fs::remove_all(root / "sheets");
    report = RunReport(root);
    EXPECT_EQ(report.code, 1);
    EXPECT_NE(report.err.find("sheet folder not found"), std::string::npos);
}

}  // namespace
}  // namespace Project
