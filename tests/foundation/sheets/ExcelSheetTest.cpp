/*
 * Checks a parser that turns one JSON text of ids, typed columns and rows of string cells into a
 * table, and the getters that convert those cells. The fixture tests start from the same three-row
 * sheet, parsed anew each time, while the later ones use small texts of their own to pin single
 * scanner rules. Getters answer gaps with defaults, whereas a malformed sheet throws from Parse
 * and leaves the earlier content in place. Rows point back at their sheet and groups are looked up
 * by cell text, so both must stay right after a second parse or a move.
 */
#include "foundation/sheets/ExcelSheet.h"

#include <gtest/gtest.h>

#include <random>

#include "foundation/sheets/ExcelSheetError.h"

namespace Morvant::Utility {
namespace {

using Strings = std::vector<std::string>;

// Two heroes and a row with an escaped line break; ARRAY cells hold JSON text with escaped quotes.
constexpr const char* kHeroes = R"({"sheet":"hero",
 "ids":["1001","1002","1003"],
 "keys":[{"key":"name","type":"string"},{"key":"hp","type":"int"},{"key":"speed","type":"float"},
         {"key":"boss","type":"bool"},{"key":"skills","type":"ARRAY1"},{"key":"grid","type":"ARRAY2"},
         {"key":"race","type":"string"}],
 "datas":[["Ann","120","1.5","TRUE","[\"11\",\"12\"]","[[1,2],[3]]","craft"],
          ["Bob","4294967297","-0.25","no","[1, 2.5, \"x\"]","[]","wing"],
          ["Cy\nline","1,000","","false","plain","not json","craft"]]})";

class ExcelSheetFixture : public ::testing::Test {
protected:
    // Parse returns its own sheet on success and null for empty text. A fatal failure here makes
    // the test body be skipped, so the tests can rely on the content.
    void SetUp() override { ASSERT_EQ(sheet.Parse(kHeroes), &sheet); }
    ExcelSheet sheet;
};

// Returning by value may move the sheet, so row lookups on the result rely on rows following their
// sheet. A parse error passes straight through to the calling test.
ExcelSheet Parsed(std::string_view text) {
    ExcelSheet sheet;
    sheet.Parse(text);
    return sheet;
}

TEST_F(ExcelSheetFixture, ParsesNameIdsAndColumns) {
    EXPECT_EQ(sheet.Name(), "hero");
    EXPECT_EQ(sheet.GetIds(), (Strings{"1001", "1002", "1003"}));
    EXPECT_EQ(sheet.GetKeys(), (Strings{"name", "hp", "speed", "boss", "skills", "grid", "race"}));
    EXPECT_TRUE(sheet.HasId("1002"));
    EXPECT_FALSE(sheet.HasId("9"));
    EXPECT_TRUE(sheet.HasKey("grid"));
    // Column names are matched with case.
    EXPECT_FALSE(sheet.HasKey("Grid"));
    const auto* row = sheet.GetRow("1003");
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->GetId(), "1003");
    // Row indexes count from zero, so the third id has index 2.
    EXPECT_EQ(row->rowIndex, 2);
    EXPECT_EQ(row->sheet, &sheet);
    EXPECT_TRUE(row->HasKey("race"));
}

TEST_F(ExcelSheetFixture, ScalarGettersConvertLeniently) {
    EXPECT_EQ(sheet.GetString("1001", "name"), "Ann");
    EXPECT_EQ(sheet.GetInt("1001", "hp"), 120);
    // 4294967297 is 2^32 + 1: the 64-bit getter keeps it whole, and the 32-bit getter below is
    // left with 1.
    EXPECT_EQ(sheet.GetLong("1002", "hp"), 4294967297LL);
    EXPECT_EQ(sheet.GetInt("1002", "hp"), 1);  // low 32 bits
    // The cell is "1,000", so a thousands separator is accepted.
    EXPECT_EQ(sheet.GetInt("1003", "hp"), 1000);
    EXPECT_FLOAT_EQ(sheet.GetFloat("1001", "speed"), 1.5f);
    EXPECT_DOUBLE_EQ(sheet.GetDouble("1002", "speed"), -0.25);
    // An empty cell reads as zero and does not throw.
    EXPECT_EQ(sheet.GetFloat("1003", "speed"), 0.0f);
    EXPECT_TRUE(sheet.GetBool("1001", "boss"));
    EXPECT_FALSE(sheet.GetBool("1002", "boss"));
    // The cell keeps the escape; the string getter turns backslash-n into a line break.
    EXPECT_EQ(sheet.GetRow("1003")->GetStringArray1("name"), Strings{});
    EXPECT_EQ(sheet.GetString("1003", "name"), "Cy\nline");
    // An array cell read as a number is the default.
    EXPECT_EQ(sheet.GetInt("1001", "skills"), 0);
}

TEST_F(ExcelSheetFixture, ArrayCellsDecodeTheirJsonText) {
    EXPECT_EQ(sheet.GetStringArray1("1001", "skills"), (Strings{"11", "12"}));
    EXPECT_EQ(sheet.GetIntArray1("1001", "skills"), (std::vector<int32_t>{11, 12}));
    EXPECT_EQ(sheet.GetStringArray1("1002", "skills"), (Strings{"1", "2.5", "x"}));
    // The cell is [1, 2.5, "x"]. Its last element is no number and becomes 0, so the result keeps
    // all three positions.
    EXPECT_EQ(sheet.GetFloatArray1("1002", "skills"), (std::vector<float>{1.0f, 2.5f, 0.0f}));
    // Inner lists may differ in length: [[1,2],[3]] gives one list of two and one of one.
    EXPECT_EQ(sheet.GetIntArray2("1001", "grid"), (std::vector<std::vector<int32_t>>{{1, 2}, {3}}));
    EXPECT_EQ(sheet.GetStringArray2("1001", "grid"), (std::vector<Strings>{{"1", "2"}, {"3"}}));
    EXPECT_TRUE(sheet.GetStringArray2("1002", "grid").empty());
    // Text that is no JSON array stores an empty array of its kind.
    EXPECT_TRUE(sheet.GetStringArray1("1003", "skills").empty());
    EXPECT_TRUE(sheet.GetLongArray2("1003", "grid").empty());
    // Forms of the other shape read as empty.
    EXPECT_TRUE(sheet.GetStringArray2("1001", "skills").empty());
    EXPECT_TRUE(sheet.GetIntArray1("1001", "grid").empty());
    EXPECT_TRUE(sheet.GetBoolArray1("1001", "name").empty());
}

TEST_F(ExcelSheetFixture, StringOfAnArrayCellIsCompactJsonOfStrings) {
    EXPECT_EQ(sheet.GetString("1001", "skills"), R"(["11","12"])");
    // The grid was written with bare numbers, but its elements are kept as text and so come back
    // quoted.
    EXPECT_EQ(sheet.GetString("1001", "grid"), R"([["1","2"],["3"]])");
    EXPECT_EQ(sheet.GetString("1002", "grid"), "[]");
    // The cell said plain, which was stored as an empty array, so the original text is no longer
    // available here.
    EXPECT_EQ(sheet.GetString("1003", "skills"), "[]");
}

TEST_F(ExcelSheetFixture, MissingRowsColumnsAndIndexesGiveDefaults) {
    EXPECT_EQ(sheet.GetInt("1001", "missing"), 0);
    EXPECT_EQ(sheet.GetString("1001", "missing"), "");
    EXPECT_TRUE(sheet.GetIntArray2("1001", "missing").empty());
    // Only GetRow falls back to the first row. The cell getters must not, or this would give 120,
    // the value of row 1001.
    EXPECT_EQ(sheet.GetInt("9999", "hp"), 0);
    EXPECT_TRUE(sheet.GetStringArray1("9999", "skills").empty());
    // A missing id gives the first row.
    EXPECT_EQ(sheet.GetRow("9999")->GetId(), "1001");

    const auto& row = *sheet.GetRow("1001");
    EXPECT_EQ(row.GetInt(1), 120);  // by column index
    EXPECT_EQ(row.GetString(0), "Ann");
    EXPECT_EQ(row.GetInt(-1), 0);
    // The seven columns have indexes 0 to 6, so 7 is the first one past the end.
    EXPECT_EQ(row.GetString(7), "");
    EXPECT_TRUE(row.GetStringArray2(99).empty());
    EXPECT_EQ(row.GetDouble("missing"), 0.0);
}

TEST_F(ExcelSheetFixture, GroupsByCellText) {
    // The cells are craft, wing, craft, and a repeated text is listed once.
    EXPECT_EQ(sheet.GetGroups("race"), (Strings{"craft", "wing"}));
    EXPECT_TRUE(sheet.HasGroup("race", "wing"));
    EXPECT_FALSE(sheet.HasGroup("race", "brute"));
    const auto crafts = sheet.GetGroup("race", "craft");
    ASSERT_EQ(crafts.size(), 2u);
    EXPECT_EQ(crafts[0]->GetId(), "1001");
    EXPECT_EQ(crafts[1]->GetId(), "1003");
    EXPECT_TRUE(sheet.GetGroup("race", "brute").empty());
    // Cell text is the string getter's: array cells group by their JSON text, escapes are turned.
    EXPECT_EQ(sheet.GetGroup("grid", R"([["1","2"],["3"]])").size(), 1u);
    // The text to look up holds a real line break, not the backslash and n that the cell stores.
    EXPECT_EQ(sheet.GetGroup("name", "Cy\nline").size(), 1u);
    // A missing column holds the empty text in every row.
    EXPECT_EQ(sheet.GetGroup("missing", "").size(), 3u);
    EXPECT_TRUE(sheet.GetGroup("missing", "x").empty());
}

TEST_F(ExcelSheetFixture, ReparseReplacesContentAndGroupIndex) {
    // Asking for groups before the second parse matters: an index kept from this call would still
    // list craft and wing afterwards.
    EXPECT_EQ(sheet.GetGroups("race").size(), 2u);
    sheet.Parse(R"({"sheet":"hero","ids":["7"],"keys":[{"key":"race","type":"string"}],"datas":[["brute"]]})");
    EXPECT_EQ(sheet.GetIds(), Strings{"7"});
    EXPECT_EQ(sheet.GetGroups("race"), Strings{"brute"});
    EXPECT_FALSE(sheet.HasKey("hp"));
}

TEST_F(ExcelSheetFixture, MovedSheetKeepsRowsPointingAtIt) {
    // Each row holds a pointer to its sheet. A move that took over the rows unchanged would leave
    // them pointing at the moved-from object.
    ExcelSheet moved(std::move(sheet));
    const auto* row = moved.GetRow("1002");
    EXPECT_EQ(row->sheet, &moved);
    EXPECT_EQ(row->GetInt("hp"), 1);
    EXPECT_EQ(row->GetId(), "1002");
}

TEST(ExcelSheetText, EmptyTextReturnsNullAndKeepsContent) {
    ExcelSheet sheet;
    ASSERT_NE(sheet.Parse(kHeroes), nullptr);
    // Empty text is reported by the null result, not by an exception, and the sheet parsed before
    // stays readable.
    EXPECT_EQ(sheet.Parse(""), nullptr);
    EXPECT_EQ(sheet.Name(), "hero");
    EXPECT_EQ(sheet.GetIds().size(), 3u);
}

TEST(ExcelSheetText, ScannerRules) {
    // No "sheet" member; bare values between strings are skipped and neither add nor shift a cell.
    const ExcelSheet sheet = Parsed(R"({"ids":["a","b"],"keys":[{"key":"x","type":"int"},{"key":"y","type":"int"}],
        "datas":[["1",2,"3"],["4" null true {} "5"]]})");
    EXPECT_EQ(sheet.Name(), "No Name");
    EXPECT_EQ(sheet.GetInt("a", "x"), 1);
    // The bare 2 is dropped without taking a column, so "3" lands in y.
    EXPECT_EQ(sheet.GetInt("a", "y"), 3);
    // Row b has no commas at all; its two strings alone fill x and y.
    EXPECT_EQ(sheet.GetInt("b", "y"), 5);
}

TEST(ExcelSheetText, CellsKeepEscapesAsWritten) {
    const ExcelSheet sheet = Parsed(R"({"sheet":"t","ids":["a","b","c"],"keys":[{"key":"v","type":"string"}],
        "datas":[["\""],["ends\\"],["x\\\"y [:]"]]})");
    // The cell is a backslash and a quote, and both characters are kept.
    EXPECT_EQ(sheet.GetString("a", "v"), "\\\"");
    // The scanner has to take backslashes in pairs: the second one here is itself escaped, so the
    // quote after it does end the cell.
    EXPECT_EQ(sheet.GetString("b", "v"), "ends\\\\");
    // Brackets and colons inside a string are plain text and do not affect the structure.
    EXPECT_EQ(sheet.GetString("c", "v"), "x\\\\\\\"y [:]");
}

TEST(ExcelSheetText, BareNumberArrayCell) {
    const ExcelSheet sheet =
        Parsed(R"({"sheet":"t","ids":["a"],"keys":[{"key":"v","type":"ARRAY1"}],"datas":[["[1,2]"]]})");
    EXPECT_EQ(sheet.GetStringArray1("a", "v"), (Strings{"1", "2"}));
    EXPECT_EQ(sheet.GetIntArray1("a", "v"), (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(sheet.GetString("a", "v"), R"(["1","2"])");
}

TEST(ExcelSheetText, ArrayNumbersWrittenWithAnExponentReadBack) {
    // Elements are kept as their general-format text, which puts small and large numbers in
    // exponent form.
    const ExcelSheet sheet = Parsed(R"({"sheet":"t","ids":["a"],"keys":[{"key":"v","type":"ARRAY1"},
        {"key":"w","type":"ARRAY2"},{"key":"s","type":"string"}],
        "datas":[["[0.00001, 20000000.0, -1.5e-7, 1e30, \"1e3\", 2.5]", "[[3e-5], [4E+8]]", "1e3"]]})");
    // 20000000.0 is a number and is rewritten as 2E+07, while the quoted "1e3" is already text and
    // keeps its spelling.
    EXPECT_EQ(sheet.GetStringArray1("a", "v"), (Strings{"1E-05", "2E+07", "-1.5E-07", "1E+30", "1e3", "2.5"}));
    EXPECT_EQ(sheet.GetFloatArray1("a", "v"), (std::vector<float>{1e-05f, 2e7f, -1.5e-7f, 1e30f, 1000.0f, 2.5f}));
    EXPECT_EQ(sheet.GetDoubleArray1("a", "v"), (std::vector<double>{1e-05, 2e7, -1.5e-7, 1e30, 1000.0, 2.5}));
    // Fractions are cut off, so 2.5 gives 2 and 1E-05 gives 0. 1E+30 stops at the largest 32-bit
    // value, unlike the plain hp cell above, which keeps its low 32 bits.
    EXPECT_EQ(sheet.GetIntArray1("a", "v"), (std::vector<int32_t>{0, 20000000, 0, 2147483647, 1000, 2}));
    EXPECT_EQ(sheet.GetLongArray1("a", "v")[1], 20000000);
    EXPECT_EQ(sheet.GetFloatArray2("a", "w"), (std::vector<std::vector<float>>{{3e-5f}, {4e8f}}));
    // Plain cells keep the value conversion's number style, which has no exponent.
    EXPECT_EQ(sheet.GetInt("a", "s"), 0);
}

TEST(ExcelSheetText, EmptyRowArrayKeepsLaterRowsInPlace) {
    const ExcelSheet sheet = Parsed(R"({"sheet":"t","ids":["a","b","c"],"keys":[{"key":"v","type":"int"}],
        "datas":[["1"],[],["3"]]})");
    // Row b exists but holds no cells, so its column v gives the default. Skipping the empty array
    // would move "3" up from c to b.
    EXPECT_EQ(sheet.GetInt("b", "v"), 0);
    EXPECT_EQ(sheet.GetString("b", "v"), "");
    EXPECT_EQ(sheet.GetRow("b")->rowDatas.size(), 0u);
    EXPECT_EQ(sheet.GetInt("c", "v"), 3);
}

TEST(ExcelSheetText, TypeBeforeKeyGoesToThePreviousColumn) {
    const ExcelSheet sheet = Parsed(R"({"sheet":"t","ids":["a"],
        "keys":[{"key":"p","type":"string"},{"type":"ARRAY1","key":"q"}],"datas":[["[1]","z"]]})");
    // In the second entry the type comes before the key, so ARRAY1 replaces the string type of p.
    // Column q gets no type and its cell reads as text.
    EXPECT_EQ(sheet.GetStringArray1("a", "p"), Strings{"1"});
    EXPECT_EQ(sheet.GetString("a", "q"), "z");
}

TEST(ExcelSheetText, IdsAndRowsOfDifferentCounts) {
    const ExcelSheet moreIds =
        Parsed(R"({"sheet":"t","ids":["a","b"],"keys":[{"key":"v","type":"int"}],"datas":[["1"]]})");
    // Id b is known but has no row of its own: the cell getter gives 0, while GetRow falls back to
    // the first row.
    EXPECT_EQ(moreIds.GetInt("b", "v"), 0);
    EXPECT_EQ(moreIds.GetRow("b")->GetId(), "a");
    const ExcelSheet moreRows =
        Parsed(R"({"sheet":"t","ids":["a"],"keys":[{"key":"v","type":"int"}],"datas":[["1"],["2"]]})");
    // The second row has no id, so its id is empty, yet it can still be reached through its cell
    // text.
    EXPECT_EQ(moreRows.GetGroup("v", "2").at(0)->GetId(), "");
    const ExcelSheet noRows = Parsed(R"({"sheet":"t","ids":[],"keys":[],"datas":[]})");
    // Without any row there is nothing to fall back on, so callers of GetRow need a null check
    // when a sheet may be empty.
    EXPECT_EQ(noRows.GetRow("a"), nullptr);
}

TEST(ExcelSheetText, MalformedSheetsThrowNamingTheSheetAndKeepTheOldContent) {
    const std::vector<std::pair<const char*, const char*>> cases = {
        {R"({"sheet":"s","ids":["a","a"]})", "duplicate id \"a\""},
        {R"({"sheet":"s","keys":[{"key":"k","type":"int"},{"key":"k","type":"int"}]})", "duplicate column \"k\""},
        {R"({"sheet":"s","keys":[{"type":"int","key":"k"}]})", "before the first \"key\""},
        {R"({"sheet":"s","ids":["a"],"keys":[{"key":"k","type":"int"}],"datas":[["1","2"]]})", "more cells"},
        {R"({"sheet":"s","ids":["a"],"keys":[{"key":"k","type":"ARRAY2"}],"datas":[["[[1],2]"]]})",
         "not an array"},
        {R"({"sheet":"s","ids":["a"],"keys":[{"key":"k","type":"ARRAY1"}],"datas":[["[\"\ud83d\"]"]]})",
         "surrogate"},
    };
    for (const auto& [text, detail] : cases) {
        ExcelSheet sheet;
        // A good parse first gives the sheet content that the failing one must leave alone.
        sheet.Parse(kHeroes);
        try {
            sheet.Parse(text);
            // This records a failure without leaving the loop, so the remaining cases still run.
            ADD_FAILURE() << "no error for " << text;
        } catch (const ExcelSheetError& error) {
            // The name comes from the text that failed, not from the sheet, which is still called
            // hero.
            EXPECT_EQ(error.SheetName(), "s");
            EXPECT_NE(std::string(error.what()).find(detail), std::string::npos) << error.what();
            EXPECT_NE(std::string(error.what()).find("\"s\""), std::string::npos) << error.what();
        }
        EXPECT_EQ(sheet.Name(), "hero");
        EXPECT_EQ(sheet.GetInt("1001", "hp"), 120);
    }
}

TEST(ExcelSheetText, ArbitraryTextNeverCrashes) {
    const std::string base = kHeroes;
    // A fixed seed gives the same sequence on each run, so a failing round can be repeated.
    std::mt19937 random(12345);
    // Mostly JSON punctuation, so that an edit is likely to disturb quoting or nesting.
    const std::string alphabet = "\"\\[]{}:,ab01 ";
    for (int round = 0; round < 2000; ++round) {
        // The length runs from 0 to one less than the full size, so a round may start from empty
        // text but never from the complete sheet.
        std::string text = base.substr(0, random() % base.size());
        // Makes up to five edits. The check for empty text keeps the modulo below from dividing by
        // zero.
        for (int edits = random() % 6; edits > 0 && !text.empty(); --edits) {
            text[random() % text.size()] = alphabet[random() % alphabet.size()];
        }
        ExcelSheet sheet;
        try {
            sheet.Parse(text);
        } catch (const ExcelSheetError&) {
            // A sheet error is an accepted outcome; another type of exception would escape and
            // fail the test.
            continue;
        }
        // A damaged text that still parses can have ids without rows or rows short of cells, so
        // reading each id with each column leads the getters through those gaps.
        for (const auto& id : sheet.GetIds()) {
            for (const auto& key : sheet.GetKeys()) {
                (void)sheet.GetString(id, key);
                (void)sheet.GetIntArray2(id, key);
            }
        }
        // Grouping takes the cell text of the rows, including those that no id reaches.
        for (const auto& key : sheet.GetKeys()) (void)sheet.GetGroup(key, "");
    }
}

}  // namespace
}  // namespace Morvant::Utility
