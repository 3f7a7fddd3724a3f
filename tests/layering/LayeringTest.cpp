/*
 * Runs the include checker over the real source tree, over its table of allowed folder edges, and
 * over small trees written to a temporary folder. The table tests ask for single edges and
 * path-to-folder lookups without touching the disk. The fixture tests write a few files, run the
 * project's own table over them and compare the violations by position. Those trees therefore use
 * real folder names, and a change to the table can change what they expect.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "IncludeLayering.h"
#include "support/Files.h"
#include "support/TempFolder.h"

namespace {

namespace fs = std::filesystem;
using layering::IncludeLayering;
using layering::Violation;

// Joins the violations into one line apiece for a failure message. An empty list gives an empty
// string.
std::string Describe(const std::vector<Violation>& violations) {
    std::string text;
    for (const Violation& v : violations) text += v.ToString() + "\n";
    return text;
}

// Every quoted include of the project's tree follows the table.
TEST(LayeringTest, TheTreeFollowsTheTable) {
    // BG_SOURCE_DIR is a macro that the build has to define as the root of the tree to read.
    const std::vector<Violation> violations = IncludeLayering::Project().Check(BG_SOURCE_DIR);
    EXPECT_TRUE(violations.empty()) << Describe(violations);
}

// The table's directions, including the folders that later work adds.
TEST(LayeringTest, TableOrdersTheFolders) {
    // Edges are directional, so several pairs are asked both ways: battle/systems may include
    // battle/view, while battle/core may not. A new folder needs rows here for what it may reach
    // and for what must not reach it.
    const IncludeLayering table = IncludeLayering::Project();
    struct Case {
        const char* from;
        const char* to;
        bool allowed;
    } cases[] = {
        {"platform/assets", "platform/net", true},
        {"platform/effects", "platform/render", true},
        {"platform/core", "platform/ecs", false},
        {"platform/sdk", "foundation", false},
        {"foundation", "platform/sdk", true},
        {"foundation", "login", false},
        {"foundation", "battle/core", false},
        {"battle/core", "platform/behavior", true},
        {"battle/core", "battle/view", false},
        {"battle/view", "battle/tasks", false},
        {"battle/systems", "battle/view", true},
        {"battle/buffs", "battle/systems", true},
        {"battle/world", "battle/buffs", true},
        {"battle/setup", "battle/world", true},
        {"battle/systems", "battle/world", false},
        {"battle/tasks", "battle/world", true},
        {"battle/tasks", "ui", false},
        {"ui", "foundation", true},
        {"login", "services", true},
        {"login", "ui", true},
        {"ui", "services", true},
        {"ui", "login", false},
        {"services", "login", false},
        {"tools", "login", true},
        {"login", "tools", false},
        {"services", "battle/core", false},
        {"tools", "platform/render", true},
        {"apps", "battle/tasks", true},
        {"content/sample/module", "battle/world", true},
        {"content/sample/module", "apps", false},
        {"bench", "apps", true},
        {"bench", "tests/support", false},
        {"tests/platform/core", "platform/core", true},
        {"tests/platform/core", "tests/support", true},
        {"tests/platform/core", "foundation", false},
        {"tests/battle/view", "tests/battle/core", true},
        {"tests/battle/core", "tests/battle/view", false},
        {"tests/support", "platform/net", true},
        {"tests/support", "foundation", false},
    };
    // The message names the pair, because the loop would otherwise report the same source line for
    // whichever row failed.
    for (const Case& c : cases) EXPECT_EQ(table.Allows(c.from, c.to), c.allowed) << c.from << " -> " << c.to;

    // Subfolders below a row belong to that row, so view/fighters counts as battle/view. Under
    // tests/ the same lookup runs on the rest of the path and the prefix is put back.
    EXPECT_EQ(table.FolderOf("battle/view/fighters/FighterView.cpp"), "battle/view");
    EXPECT_EQ(table.FolderOf("tests/battle/view/fighters/FighterViewTest.cpp"), "tests/battle/view");
    // The tools part in the middle of this path does not select the tools row; the match starts at
    // the beginning of the path.
    EXPECT_EQ(table.FolderOf("platform/module/tools/ModuleSign.cpp"), "platform/module");
    // battle alone is not a row, so an unknown folder below it gives an empty name instead of
    // falling back to a parent.
    EXPECT_EQ(table.FolderOf("battle/unknown/X.h"), "");
}

// A small tree written for the checker: each wrong edge is reported once with its place, and
// what only looks like an include is not.
class CheckerTest : public ::testing::Test {
protected:
    // Paths are relative to the temporary root and use the project's folder names, since the
    // checker derives the layer from them.
    void Write(const std::string& path, const std::string& text) { testsupport::WriteFile(root / path, text); }
    std::vector<Violation> Check() { return IncludeLayering::Project().Check(root.path()); }

    // Each test gets a fresh fixture object and with it its own folder, so files from one test do
    // not show up in another.
    testsupport::TempFolder root{"layering"};
};

// Works in two stages on one tree: first a set of files that must give no violation, then three
// wrong edges added to it. The second count of three also shows that the files of the first stage
// still add nothing.
TEST_F(CheckerTest, ReportsWrongWayIncludesOnly) {
    Write("platform/core/Object.h", "#pragma once\n");
    Write("platform/core/Object.cpp", "#include \"Object.h\"\n#include <vector>\n#include \"nlohmann/json.hpp\"\n");
    Write("foundation/Cast.h", "#pragma once\n#include \"platform/core/Object.h\"\n");
    Write("battle/tasks/Task.h", "#pragma once\n#include \"foundation/Cast.h\"\n");
    Write("tests/platform/core/ObjectTest.cpp", "#include \"platform/core/Object.h\"\n");
    Write("build/debug/Generated.cpp", "#include \"battle/tasks/Task.h\"\n");  // build output: not read
    // Four lookalikes that must not count: a line comment, a block comment, an escaped string and
    // a raw string. The digit separator in 1'000 comes last, as a scanner that took it for the
    // start of a character literal would lose its place.
    Write("platform/core/Commented.cpp",
          "// #include \"foundation/Cast.h\"\n"
          "/* a block\n#include \"foundation/Cast.h\"\n*/\n"
          "const char* text = \"#include \\\"foundation/Cast.h\\\"\";\n"
          "const char* raw = R\"x(\n#include \"foundation/Cast.h\"\n)x\";\n"
          "int n = 1'000;\n");
    // The streamed part runs only when the expectation fails, so the second Check costs nothing on
    // a pass.
    EXPECT_TRUE(Check().empty()) << Describe(Check());

    Write("platform/core/Bad.cpp", "#include \"Object.h\"\n\n  #  include \"foundation/Cast.h\"\n");
    Write("battle/view/View.h", "#pragma once\n#include \"battle/tasks/Task.h\"\n");
    Write("tests/platform/core/BadTest.cpp", "#include \"foundation/Cast.h\"\n");
    const std::vector<Violation> violations = Check();
    // An assertion and not an expectation: the indexing below needs three elements. The order
    // checked is by path, battle before platform before tests, not the order in which the files
    // were written.
    ASSERT_EQ(violations.size(), 3u) << Describe(violations);
    EXPECT_EQ(violations[0].file, "battle/view/View.h");
    EXPECT_EQ(violations[0].to, "battle/tasks");
    EXPECT_EQ(violations[1].file, "platform/core/Bad.cpp");
    EXPECT_EQ(violations[1].line, 3);
    EXPECT_EQ(violations[1].from, "platform/core");
    EXPECT_EQ(violations[1].to, "foundation");
    EXPECT_EQ(violations[2].file, "tests/platform/core/BadTest.cpp");
    // Pins the whole text form: file, line, include, both folders and the reason.
    EXPECT_EQ(violations[2].ToString(),
              "tests/platform/core/BadTest.cpp:1: #include \"foundation/Cast.h\" (tests/platform/core -> foundation): "
              "not in the layering table");
}

// Stray.h includes nothing and is still reported, because its folder has no row. The two headers
// that include each other make one entry for the loop, not one per edge, which gives two
// violations in total.
TEST_F(CheckerTest, ReportsFoldersWithoutARowAndCycles) {
    Write("battle/unknown/Stray.h", "#pragma once\n");
    Write("ui/Screen.h", "#pragma once\n#include \"services/Session.h\"\n");
    Write("services/Session.h", "#pragma once\n#include \"ui/Screen.h\"\n");
    const std::vector<Violation> violations = Check();
    ASSERT_EQ(violations.size(), 2u) << Describe(violations);
    EXPECT_EQ(violations[0].file, "battle/unknown/Stray.h");
    EXPECT_NE(violations[0].reason.find("no row"), std::string::npos);
    EXPECT_NE(violations[1].reason.find("cycle"), std::string::npos) << violations[1].reason;
}

// Quoted includes resolve as the compiler finds them: beside the file first, then from the root
// and from tests/, so a test's own support header is not mistaken for a library header.
TEST_F(CheckerTest, ResolvesIncludesAsTheCompilerDoes) {
    // LogSupport.h exists only under tests/, so the same include text has to end in
    // tests/foundation and not in foundation. Beside LogTest.cpp it is found by its bare name.
    Write("foundation/log/Log.h", "#pragma once\n");
    Write("tests/foundation/log/LogSupport.h", "#pragma once\n#include \"foundation/log/Log.h\"\n");
    Write("tests/foundation/log/LogTest.cpp", "#include \"LogSupport.h\"\n");
    // The same include is allowed from the tests of battle/core and refused from those of
    // platform/core, whose folder may not reach foundation.
    Write("tests/battle/core/BattleTest.cpp", "#include \"foundation/log/LogSupport.h\"\n");
    Write("tests/platform/core/CoreTest.cpp", "#include \"foundation/log/LogSupport.h\"\n");
    const std::vector<Violation> violations = Check();
    ASSERT_EQ(violations.size(), 1u) << Describe(violations);
    EXPECT_EQ(violations[0].file, "tests/platform/core/CoreTest.cpp");
    // The target is the folder where the file was found, not the one its include text spells.
    EXPECT_EQ(violations[0].to, "tests/foundation");
}

}  // namespace
