#include <gtest/gtest.h>

#include "platform/core/HugePageHeap.h"

namespace {

using engine::HugePageHeap;

TEST(HugePageHeapTest, AddsTheTunableUnlessItIsNamed) {
    struct Case {
        const char* current;
        std::optional<std::string> expected;
    };
    const Case cases[] = {
        {nullptr, "glibc.malloc.hugetlb=1"},
        {"", "glibc.malloc.hugetlb=1"},
        {"glibc.malloc.arena_max=2", "glibc.malloc.arena_max=2:glibc.malloc.hugetlb=1"},
        // Named already, whatever the value: left as it is.
        {"glibc.malloc.hugetlb=0", std::nullopt},
        {"glibc.malloc.arena_max=2:glibc.malloc.hugetlb=2", std::nullopt},
        // Names that only start or end alike are other tunables.
        {"glibc.malloc.hugetlbx=1", "glibc.malloc.hugetlbx=1:glibc.malloc.hugetlb=1"},
        {"x.glibc.malloc.hugetlb=1", "x.glibc.malloc.hugetlb=1:glibc.malloc.hugetlb=1"},
    };
    for (const Case& c : cases) EXPECT_EQ(HugePageHeap::TunablesWith(c.current), c.expected) << (c.current ? c.current : "(unset)");
}

}  // namespace
