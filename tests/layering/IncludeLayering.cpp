/*
 * Checks that source files include only from folders their own folder may use, and that the
 * folders in use form no cycle. Project() builds the table of allowed targets from the lowest
 * layer up, and the constructor expands it and derives a row for each library's tests. Check()
 * then reads a tree, extracts the quoted includes, resolves each to a file and maps both ends to
 * table folders. Forbidden edges are reported at once; allowed ones are collected and searched for
 * cycles at the end.
 */
#include "IncludeLayering.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>

namespace layering {
namespace {

namespace fs = std::filesystem;

// A shorthand for all platform folders. The constructor replaces it while building the table, so
// it never stands there as a folder.
constexpr const char* kAnyPlatform = "platform/*";

// Project() makes one row for each of these. A platform folder that is not listed has no row, and
// its files are reported for that.
const std::vector<std::string> kPlatformFolders = {
    "platform/core",     "platform/module", "platform/ecs",       "platform/behavior",
    "platform/statemachine", "platform/physics2d", "platform/assets", "platform/net",
    "platform/ui",       "platform/audio",  "platform/render",    "platform/animation",
    "platform/effects",  "platform/input",  "platform/tween",     "platform/sdk",
    "platform/text",
};

bool IsSourceFile(const fs::path& path) {
    static const std::set<std::string> kExtensions = {".h", ".hpp", ".cpp", ".cc", ".inl"};
    return kExtensions.count(path.extension().string()) != 0;
}

// The slash must follow directly: "ui/A.h" lies in "ui", but "uikit/A.h" and the bare "ui" do not.
bool StartsWithFolder(const std::string& path, const std::string& folder) {
    return path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 && path[folder.size()] == '/';
}

// std::isalnum is undefined for negative values, which a plain char can hold for non-ASCII bytes,
// hence the cast.
bool IsIdentifierChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// A file that cannot be opened reads as empty text and so yields no includes.
std::string ReadText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

// A violation without an include, such as a file whose folder has no row, skips the arrow part and
// prints its place and reason.
std::string Violation::ToString() const {
    std::ostringstream out;
    out << file << ':' << line << ": ";
    if (!include.empty()) out << "#include \"" << include << "\" (" << from << " -> " << to << "): ";
    out << reason;
    return out.str();
}

IncludeLayering::IncludeLayering(std::vector<LayerRow> libraries, std::vector<LayerRow> testFolders,
                                 std::vector<std::string> sharedTestFolders)
    : sharedTestFolders_(sharedTestFolders.begin(), sharedTestFolders.end()) {
    auto expand = [](const std::vector<std::string>& targets) {
        std::set<std::string> out;
        for (const std::string& target : targets) {
            if (target == kAnyPlatform) {
                out.insert(kPlatformFolders.begin(), kPlatformFolders.end());
            } else {
                out.insert(target);
            }
        }
        return out;
    };
    for (const LayerRow& row : libraries) {
        std::set<std::string> targets = expand(row.mayInclude);
        // A folder's own name is dropped from its targets, as Allows() accepts equal folders
        // without looking at the table.
        targets.erase(row.folder);
        allowed_[row.folder] = targets;

        // Its tests: the same, the folder itself, the matching test folders and the shared ones.
        std::set<std::string> testTargets = targets;
        testTargets.insert(row.folder);
        // Loops over a copy because the set grows meanwhile. Looping over the set itself would
        // also visit new entries: "foundation" adds "tests/foundation", which would add
        // "tests/tests/foundation", and so on without end.
        for (const std::string& target : std::set<std::string>(testTargets)) testTargets.insert("tests/" + target);
        testTargets.insert(sharedTestFolders_.begin(), sharedTestFolders_.end());
        testTargets.erase("tests/" + row.folder);
        allowed_["tests/" + row.folder] = testTargets;
    }
    // These rows are assigned last, so one given here replaces a derived row of the same name.
    for (const LayerRow& row : testFolders) {
        std::set<std::string> targets = expand(row.mayInclude);
        targets.erase(row.folder);
        allowed_[row.folder] = targets;
    }
}

IncludeLayering IncludeLayering::Project() {
    // The platform never includes the system's code; the foundation sits on the platform; the
    // battle libraries stack in their library order (folders of one level may use each other as
    // long as no cycle forms); the application shell sits on the foundation; programs and the
    // sample module may use everything.
    const std::vector<std::string> shell = {"ui", "services", "login", "tools"};
    std::vector<std::string> below = {kAnyPlatform};
    std::vector<LayerRow> rows;
    // Gives each folder of a level everything in below plus its peers, then adds the level to
    // below for the next call. The order of the calls is therefore the layer order: after
    // level({"battle/core"}), "battle/view" may use "battle/core" but not the other way round.
    auto level = [&](std::vector<std::string> folders) {
        for (const std::string& folder : folders) {
            std::vector<std::string> targets = below;
            targets.insert(targets.end(), folders.begin(), folders.end());
            rows.push_back({folder, targets});
        }
        below.insert(below.end(), folders.begin(), folders.end());
    };

    // The lowest folder may include nothing but itself; the other platform folders may use one
    // another.
    rows.push_back({"platform/core", {}});
    for (const std::string& folder : kPlatformFolders)
        if (folder != "platform/core") rows.push_back({folder, {kAnyPlatform}});
    level({"foundation"});
    // Saved before the battle levels join below, so that the shell can start again from here
    // without seeing them.
    const std::vector<std::string> onFoundation = below;
    level({"battle/core"});
    level({"battle/view"});
    level({"battle/systems", "battle/buffs"});
    level({"battle/world", "battle/setup"});
    level({"battle/tasks"});
    // Has to be copied before below is set back for the shell.
    const std::vector<std::string> battle = below;
    // The shell stacks on the foundation: ui and the outside services, then the login road
    // that uses both, then the developer tools over all of them.
    below = onFoundation;
    level({"ui", "services"});
    level({"login"});
    level({"tools"});

    std::vector<std::string> everything = battle;
    everything.insert(everything.end(), shell.begin(), shell.end());
    rows.push_back({"content/sample/module", everything});
    // Added after the sample module's row was made, so the module cannot include "apps" while the
    // benchmarks can.
    everything.push_back("apps");
    rows.push_back({"apps", everything});
    // Benchmarks may time whole programs.
    rows.push_back({"bench", everything});

    IncludeLayering table(rows, {{"tests/support", {kAnyPlatform}}, {"tests/layering", {"tests/support"}}},
                          {"tests/support"});
    // The buff systems are tested at their places of the battle's system list.
    table.allowed_["tests/battle/buffs"].insert("battle/world");
    return table;
}

// The longest matching folder wins, so a nested row takes precedence over its parent's. The result
// is empty when no row covers the path, which Check() reads as an error for a file and as outside
// code for an include.
std::string IncludeLayering::FolderOf(const std::string& relativePath) const {
    std::string best;
    for (const auto& [folder, targets] : allowed_) {
        if (StartsWithFolder(relativePath, folder) && folder.size() > best.size()) best = folder;
    }
    // A file of tests/ outside every test folder (tests/battle/Stray.cpp) has no row either.
    return best;
}

// A folder without a row may include nothing but itself.
bool IncludeLayering::Allows(const std::string& from, const std::string& to) const {
    if (from == to) return true;
    const auto row = allowed_.find(from);
    return row != allowed_.end() && row->second.count(to) != 0;
}

// Scans the text once and steps over comments, strings and raw strings, so that an #include
// written inside one of them is not taken for real. Includes in angle brackets are ignored.
// Preprocessor conditions are not evaluated: includes of both branches of an #if are collected.
std::vector<IncludeLayering::Include> IncludeLayering::QuotedIncludes(const std::string& text) {
    std::vector<Include> includes;
    int line = 1;
    bool lineStart = true;
    const std::size_t n = text.size();
    // Jumps over text that may span several lines while keeping line right for the includes after
    // it.
    auto skipTo = [&](std::size_t from, std::size_t to) {  // counts the lines skipped over
        line += static_cast<int>(std::count(text.begin() + static_cast<std::ptrdiff_t>(from),
                                            text.begin() + static_cast<std::ptrdiff_t>(std::min(to, n)), '\n'));
        return std::min(to, n);
    };
    // The loop adds 1 after each branch, so a branch leaves i on the last character it used up;
    // that is what the "- 1" in the jumps is for.
    for (std::size_t i = 0; i < n; ++i) {
        const char c = text[i];
        if (c == '\n') {
            ++line;
            lineStart = true;
            continue;
        }
        // Blanks do not clear lineStart, so an indented directive still counts as one.
        if (c == ' ' || c == '\t' || c == '\r') continue;
        const bool atLineStart = lineStart;
        lineStart = false;
        const char next = i + 1 < n ? text[i + 1] : '\0';
        if (c == '#' && atLineStart) {
            std::size_t j = i + 1;
            while (j < n && (text[j] == ' ' || text[j] == '\t')) ++j;
            if (text.compare(j, 7, "include") == 0) {
                j += 7;
                while (j < n && (text[j] == ' ' || text[j] == '\t')) ++j;
                if (j < n && text[j] == '"') {
                    // The closing quote must be on the same line. For "ui/A.h" with the opening
                    // quote at j, close is j + 7 and the 6 characters between them are the path.
                    const std::size_t close = text.find_first_of("\"\n", j + 1);
                    if (close != std::string::npos && text[close] == '"')
                        includes.push_back({line, text.substr(j + 1, close - j - 1)});
                }
            }
            // Stops just before the line break, so that the loop meets it next, counts the line
            // and sets lineStart again.
            const std::size_t eol = text.find('\n', i);
            i = (eol == std::string::npos ? n : eol) - 1;
        } else if (c == '/' && next == '/') {
            const std::size_t eol = text.find('\n', i);
            i = (eol == std::string::npos ? n : eol) - 1;
        } else if (c == '/' && next == '*') {
            // A comment that is never closed runs to the end of the text.
            const std::size_t end = text.find("*/", i + 2);
            i = skipTo(i, end == std::string::npos ? n : end + 2) - 1;
        } else if (c == '"' && i > 0 && text[i - 1] == 'R' && (i < 2 || !IsIdentifierChar(text[i - 2]) ||
                                                                text[i - 2] == '8' || text[i - 2] == 'L' ||
                                                                text[i - 2] == 'u' || text[i - 2] == 'U')) {
            // The characters between the quote and the parenthesis are the delimiter, and they
            // must come back at the end: R"x(a"b)x" ends at )x" and not at the inner quote. The
            // letters allowed before the R are encoding prefixes, as in u8R or LR.
            const std::size_t open = text.find('(', i + 1);
            if (open == std::string::npos) break;
            const std::string terminator = ")" + text.substr(i + 1, open - i - 1) + "\"";
            const std::size_t end = text.find(terminator, open + 1);
            i = skipTo(i, end == std::string::npos ? n : end + terminator.size()) - 1;
        } else if (c == '"' || (c == '\'' && !(i > 0 && IsIdentifierChar(text[i - 1])))) {
            // An apostrophe after an identifier character, as in 1'000, is a digit separator and
            // does not come here. Otherwise the scan looks for the same quote again and takes a
            // backslash together with the character behind it, so \" does not end the string.
            std::size_t j = i + 1;
            while (j < n && text[j] != c && text[j] != '\n') j += text[j] == '\\' ? 2 : 1;
            // A backslash as the last character can carry j past the end, so it is held to the
            // last index.
            i = std::min(j, n - 1);
            // A literal left open ends at its line. Stepping back lets the loop see the line break
            // and count it.
            if (i < n && text[i] == '\n') --i;
        }
    }
    return includes;
}

// Tries the including file's folder, then the root, then tests/. From tests/layering,
// "support/Files.h" is thus found as "tests/support/Files.h". If no file exists, the path as
// written is returned, so that its folder can still be judged.
std::string IncludeLayering::Resolve(const fs::path& root, const std::string& file, const std::string& include) const {
    const fs::path beside = fs::path(file).parent_path() / include;
    for (const fs::path& candidate : {beside, fs::path(include), fs::path("tests") / include}) {
        // Folding ".." matters because folders are compared as text: "ui/../login/A.h" would count
        // as "ui" instead of "login".
        const fs::path normal = candidate.lexically_normal();
        if (fs::is_regular_file(root / normal)) return normal.generic_string();
    }
    return fs::path(include).lexically_normal().generic_string();
}

std::vector<Violation> IncludeLayering::Check(const fs::path& root) const {
    std::vector<std::string> files;
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
        const std::string name = it->path().filename().string();
        if (it->is_directory()) {
            // Build folders are skipped directly under the root by their prefix, such as
            // "build-debug"; deeper down a folder with that name is read.
            const bool buildFolder = it.depth() == 0 && name.rfind("build", 0) == 0;
            if (buildFolder || name.front() == '.') it.disable_recursion_pending();
            continue;
        }
        if (it->is_regular_file() && IsSourceFile(it->path()))
            files.push_back(fs::relative(it->path(), root).generic_string());
    }
    // Sorting fixes both the order of the reports and which include counts as the first one of an
    // edge.
    std::sort(files.begin(), files.end());

    std::vector<Violation> violations;
    // Allowed folder edges seen, each with the first include that made it.
    std::map<std::string, std::map<std::string, Violation>> edges;
    for (const std::string& file : files) {
        const std::string from = FolderOf(file);
        if (from.empty()) {
            violations.push_back({file, 0, "", "", "", "its folder has no row in the layering table"});
            continue;
        }
        for (const Include& include : QuotedIncludes(ReadText(root / file))) {
            const std::string to = FolderOf(Resolve(root, file, include.path));
            // An include outside the table, such as a library's header, is no concern of the
            // layering.
            if (to.empty() || to == from) continue;
            Violation edge{file, include.line, include.path, from, to, "not in the layering table"};
            if (!Allows(from, to)) {
                violations.push_back(edge);
            } else {
                // try_emplace keeps the edge already stored, so a cycle is later reported at the
                // first include that made it.
                edges[from].try_emplace(to, edge);  // wrong-way edges are reported already
            }
        }
    }

    // Folders that reach each other form a cycle, even where each edge is allowed.
    std::function<bool(const std::string&, const std::string&, std::set<std::string>&)> reaches =
        [&](const std::string& at, const std::string& target, std::set<std::string>& seen) {
            if (at == target) return true;
            // Enters each folder once per search, which is what ends the recursion when the edges
            // run in a circle.
            if (!seen.insert(at).second) return false;
            const auto out = edges.find(at);
            if (out == edges.end()) return false;
            for (const auto& [next, edge] : out->second)
                if (reaches(next, target, seen)) return true;
            return false;
        };
    for (const auto& [from, targets] : edges) {
        for (const auto& [to, edge] : targets) {
            // Fresh for each edge: folders left over from an earlier search would cut this one
            // short.
            std::set<std::string> seen;
            // Comparing the names keeps a mutual pair from being reported twice. No cycle is
            // missed, since going round one must at some point step from a smaller name to a
            // larger. With a -> b -> c -> a, the edges a -> b and b -> c are reported and c -> a
            // is not.
            if (from < to && reaches(to, from, seen)) {
                // Copies the stored edge, so the report points at a real file and line, and
                // changes just the reason.
                Violation cycle = edge;
                cycle.reason = "folders " + from + " and " + to + " include each other (a cycle)";
                violations.push_back(cycle);
            }
        }
    }
    return violations;
}

}  // namespace layering
