#include "platform/core/HugePageHeap.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>

#include <unistd.h>

namespace engine {

std::optional<std::string> HugePageHeap::TunablesWith(const char* current) {
    const std::string_view tunables = current ? current : "";
    // Tunables are name=value pairs joined by ':'.
    for (std::size_t at = 0; at <= tunables.size();) {
        const std::size_t end = std::min(tunables.find(':', at), tunables.size());
        const std::string_view pair = tunables.substr(at, end - at);
        if (pair.substr(0, pair.find('=')) == kTunable) return std::nullopt;
        at = end + 1;
    }
    std::string out(tunables);
    if (!out.empty()) out += ':';
    return out + kTunable + "=1";
}

void HugePageHeap::RunAgainWithHugePages(char** argv) {
    if (!argv || !argv[0]) return;
    const char* current = std::getenv("GLIBC_TUNABLES");
    const std::optional<std::string> tunables = TunablesWith(current);
    if (!tunables) return;
    const std::optional<std::string> previous = current ? std::optional<std::string>(current) : std::nullopt;
    if (setenv("GLIBC_TUNABLES", tunables->c_str(), 1) != 0) return;
    execv("/proc/self/exe", argv);
    // Still here: the program runs on as it is, with the environment it had.
    if (previous) setenv("GLIBC_TUNABLES", previous->c_str(), 1);
    else unsetenv("GLIBC_TUNABLES");
}

}  // namespace engine
