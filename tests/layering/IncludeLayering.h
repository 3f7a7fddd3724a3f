#pragma once

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace layering {

// One library folder and the folders its files may include besides itself.
struct LayerRow {
    std::string folder;
    std::vector<std::string> mayInclude;
};

// An `#include "..."` edge between two folders that the table does not allow, or a file whose
// folder has no row, or a cycle between folders.
struct Violation {
    std::string file;  // relative to the tree's root
    int line = 0;
    std::string include;
    std::string from;
    std::string to;
    std::string reason;

    [[nodiscard]] std::string ToString() const;
};

// Checks the quoted includes of a source tree against a table of allowed folder edges.
//
// A file's folder is the longest table folder its path starts with; a file under tests/ is in
// "tests/" + the folder of the rest of its path, or in a test folder of its own (tests/support).
// A test folder may include what its folder may, its folder, the matching test folders and
// the shared test folders. An include resolves as the compiler finds it: beside the file,
// then from the root, then from tests/; one that resolves nowhere and names no table folder
// (a system header) is passed over.
class IncludeLayering {
public:
    // libraries: the rows of the library folders; testFolders: test folders of their own, with
    // what they may include (tests/support: the folders every test may use).
    IncludeLayering(std::vector<LayerRow> libraries, std::vector<LayerRow> testFolders,
                    std::vector<std::string> sharedTestFolders);

    // The project's table.
    [[nodiscard]] static IncludeLayering Project();

    // Every violation under root (build folders and hidden folders are not read).
    [[nodiscard]] std::vector<Violation> Check(const std::filesystem::path& root) const;

    // The folder of a path relative to the root; "" when no row holds it.
    [[nodiscard]] std::string FolderOf(const std::string& relativePath) const;
    [[nodiscard]] bool Allows(const std::string& from, const std::string& to) const;

private:
    struct Include {
        int line;
        std::string path;
    };
    [[nodiscard]] static std::vector<Include> QuotedIncludes(const std::string& text);
    [[nodiscard]] std::string Resolve(const std::filesystem::path& root, const std::string& file,
                                      const std::string& include) const;

    std::map<std::string, std::set<std::string>> allowed_;
    std::set<std::string> sharedTestFolders_;
};

}  // namespace layering
