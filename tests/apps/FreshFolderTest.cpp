/*
 * Checks on a real temporary folder that making a FreshFolder leaves the named folder present and
 * empty, and that once the object is gone its old content and earlier swept folders no longer lie
 * beside it. The name rule behind the sweep, IsSweptAside, is tested alone on plain paths.
 */
#include "apps/FreshFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "support/TempFolder.h"

namespace Project {
namespace {

namespace fs = std::filesystem;

void Write(const fs::path& file) {
    fs::create_directories(file.parent_path());
    // The temporary stream closes at the end of the statement, so the file is written out before
    // the caller goes on.
    std::ofstream(file) << "x";
}

TEST(FreshFolderTest, EmptiesTheFolderAndSweepsWhatItHeldAndEarlierLeftOvers) {
    testsupport::TempFolder temp("fresh-folder-test");
    const fs::path data = temp.path() / "data";
    Write(data / "cache" / "a.bytes");
    Write(data / "prefs.db");
    // A sweep that a killed run left behind, and neighbours that only look alike.
    Write(temp.path() / "data.swept-12-0" / "old.bytes");
    Write(temp.path() / "data.swept-x" / "keep.bytes");
    Write(temp.path() / "database" / "keep.bytes");
    Write(temp.path() / "other.swept-12-0" / "keep.bytes");
    {
        // The inner block ends this object's life first; only then is the parent folder listed for
        // left-overs.
        FreshFolder fresh(data);
        EXPECT_TRUE(fs::is_directory(data));
        EXPECT_TRUE(fs::is_empty(data)) << "empty as soon as it is made";
    }
    EXPECT_TRUE(fs::is_empty(data));
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(temp.path())) left.push_back(entry.path().filename().string());
    // directory_iterator gives no fixed order.
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"data", "data.swept-x", "database", "other.swept-12-0"}));
}

TEST(FreshFolderTest, MakesAMissingFolderWithItsParents) {
    testsupport::TempFolder temp("fresh-folder-test");
    // The trailing slash leaves the path's filename() empty, and neither parent exists yet.
    const fs::path data = temp.path() / "a" / "b" / "data/";
    FreshFolder fresh(data);
    EXPECT_TRUE(fs::is_directory(data));
    EXPECT_TRUE(fs::is_empty(data));
}

TEST(FreshFolderTest, KnowsTheFoldersItsSweepsMoveAside) {
    const fs::path folder = "/tmp/host/data";
    // A match is the folder's own name, then .swept-, digits, a dash and digits up to the end:
    // data.swept-4242-17 passes, data.swept-1-2a does not.
    struct Case {
        const char* candidate;
        bool swept;
    } cases[] = {
        {"/tmp/host/data.swept-1-0", true}, {"/tmp/host/data.swept-4242-17", true}, {"/tmp/host/data.swept-", false},
        {"/tmp/host/data.swept-1", false},  {"/tmp/host/data.swept-1-", false},      {"/tmp/host/data.swept--1", false},
        {"/tmp/host/data.swept-1-2a", false}, {"/tmp/host/data", false},             {"/tmp/host/datax.swept-1-0", false},
    };
    for (const Case& c : cases) EXPECT_EQ(FreshFolder::IsSweptAside(c.candidate, folder), c.swept) << c.candidate;
    EXPECT_TRUE(FreshFolder::IsSweptAside("/tmp/host/data.swept-1-0", "/tmp/host/data/"));
}

}  // namespace
}  // namespace Project
