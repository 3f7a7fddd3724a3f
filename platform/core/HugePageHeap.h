#pragma once

#include <optional>
#include <string>

namespace engine {

// The heap on transparent huge pages. A battle of a thousand fighters and more walks hundreds of
// megabytes of small objects every tick; on 4 KiB pages nearly each of those reads also misses
// the address-translation cache. glibc's allocator puts its memory on huge pages when its
// "glibc.malloc.hugetlb" tunable is 1, and it reads its tunables only when a process starts, so
// a program that wants them runs itself again with them set.
class HugePageHeap {
public:
    static constexpr const char* kTunable = "glibc.malloc.hugetlb";

    // The GLIBC_TUNABLES value that adds the huge-page tunable to `current` (null: unset);
    // nothing when `current` already names it (whatever its value: a choice made outside).
    static std::optional<std::string> TunablesWith(const char* current);

    // Runs this program again (same arguments, same environment plus the tunable) unless the
    // tunable is already set; returns only when it did not, or could not, run it again.
    static void RunAgainWithHugePages(char** argv);
};

}  // namespace engine
