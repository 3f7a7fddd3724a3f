#include "platform/assets/AssetPath.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace assets {

bool IsSafeRelativePath(std::string_view path) {
    if (path.empty() || path.front() == '/') return false;
    std::size_t start = 0;
    while (start <= path.size()) {
        const std::size_t end = std::min(path.find('/', start), path.size());
        const std::string_view segment = path.substr(start, end - start);
        if (segment.empty() || segment == "." || segment == "..") return false;
        for (const char c : segment) {
            const auto byte = static_cast<unsigned char>(c);
            if (byte < 0x20 || byte == 0x7f || c == '\\') return false;
        }
        start = end + 1;
    }
    return true;
}

namespace {

// `base` / `relative`, symbolic links resolved, when it stays below the resolved `base`.
std::optional<std::filesystem::path> ResolveBelow(const std::filesystem::path& base, std::string_view relative) {
    std::error_code error;
    const auto full = std::filesystem::weakly_canonical(base / std::filesystem::path(std::string(relative)), error);
    if (error) return std::nullopt;
    auto b = base.begin();
    auto f = full.begin();
    for (; b != base.end(); ++b, ++f) {
        if (b->empty()) continue;  // a trailing separator of the root
        if (f == full.end() || *f != *b) return std::nullopt;
    }
    if (f == full.end()) return std::nullopt;  // the root itself
    return full;
}

}  // namespace

std::optional<std::filesystem::path> ResolvedRoot(const std::filesystem::path& root) {
    std::error_code error;
    auto base = std::filesystem::weakly_canonical(std::filesystem::absolute(root, error), error);
    if (error) return std::nullopt;
    return base;
}

std::optional<std::filesystem::path> ResolveUnder(const std::filesystem::path& root, std::string_view relative) {
    if (!IsSafeRelativePath(relative)) return std::nullopt;
    const auto base = ResolvedRoot(root);
    return base ? ResolveBelow(*base, relative) : std::nullopt;
}

std::optional<std::filesystem::path> ResolveUnder(const std::filesystem::path& root, const std::filesystem::path& resolvedRoot,
                                                  std::string_view relative) {
    if (!IsSafeRelativePath(relative)) return std::nullopt;
    // A root that was its own resolved form: a path that resolves below it proves that none of
    // its folders has become a link since, so resolving the root again would give the same.
    if (root == resolvedRoot)
        if (auto inside = ResolveBelow(resolvedRoot, relative)) return inside;
    return ResolveUnder(root, relative);
}

void WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes) {
    static std::atomic<unsigned> counter{0};
    const auto folder = path.parent_path().empty() ? std::filesystem::path(".") : path.parent_path();
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    const auto temp = folder / ("." + path.filename().string() + "." + std::to_string(::getpid()) + "." +
                                std::to_string(counter.fetch_add(1)) + ".tmp");
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) throw std::runtime_error("cannot create " + temp.string() + ": " + std::strerror(errno));
    std::size_t written = 0;
    bool ok = true;
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0) {
            if (errno == EINTR) continue;
            ok = false;
            break;
        }
        written += static_cast<std::size_t>(n);
    }
    const int savedErrno = errno;
    if (ok && ::fsync(fd) != 0) ok = false;
    ::close(fd);
    if (ok && std::rename(temp.c_str(), path.c_str()) == 0) return;
    const std::string reason = std::strerror(ok ? errno : savedErrno);
    std::filesystem::remove(temp, error);
    throw std::runtime_error("cannot write " + path.string() + ": " + reason);
}

std::optional<std::string> ReadWholeFile(const std::filesystem::path& path) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) return std::nullopt;
    return std::move(text).str();
}

}  // namespace assets
