/*
 * Reads and writes whole files as raw bytes, throwing with the path on failure, and replaces text
 * within strings.
 */
#include "tools/TextFiles.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace Tools {

std::string ReadAllText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path.string());
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void WriteAllText(const std::filesystem::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) throw std::runtime_error("cannot write " + path.string());
    out << text;
    // Closing flushes what is still buffered, so the test below also catches a late write error.
    out.close();
    if (!out) throw std::runtime_error("cannot write " + path.string());
}

std::string ReplaceAll(std::string text, const std::string& from, const std::string& to) {
    // Empty text matches everywhere, so the loop would never end.
    if (from.empty()) return text;
    // Resumes after the inserted text: replacing "a" by "aa" turns "aba" into "aabaa" and stops.
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) text.replace(at, from.size(), to);
    return text;
}

}  // namespace Tools
