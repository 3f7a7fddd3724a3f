#include "battle/core/ContainerPools.h"

#include <gtest/gtest.h>

#include "platform/core/Debug.h"

namespace Project::BattleModule {
namespace {

template <class Container>
void PutOne(Container& c);
template <>
void PutOne(IntList& c) { c.push_back(7); }
template <>
void PutOne(StringList& c) { c.push_back("a"); }
template <>
void PutOne(StringIntDictionary& c) { c.set("a", 1); }
template <>
void PutOne(StringFloatDictionary& c) { c.set("a", 1.5f); }
template <>
void PutOne(IntFloatDictionary& c) { c.set(4, 1.5f); }
template <>
void PutOne(StringHashSet& c) { c.insert("a"); }
template <>
void PutOne(InterveneCachesList& c) { c.push_back(InterveneCaches{}); }

template <class Container>
class ContainerPoolTest : public ::testing::Test {
protected:
    using Pool = ContainerPool<Container>;
    void SetUp() override { ResetAllContainerPoolsForTests(); }
    void TearDown() override { ResetAllContainerPoolsForTests(); }
};

using PooledContainers = ::testing::Types<IntList, StringList, StringIntDictionary, StringFloatDictionary,
                                          IntFloatDictionary, StringHashSet, InterveneCachesList>;
TYPED_TEST_SUITE(ContainerPoolTest, PooledContainers);

TYPED_TEST(ContainerPoolTest, AllocateOnEmptyPoolGivesNewEmptyContainer) {
    using Pool = typename TestFixture::Pool;
    TypeParam* first = Pool::Allocate();
    TypeParam* second = Pool::Allocate();
    ASSERT_NE(first, nullptr);
    EXPECT_NE(first, second);
    EXPECT_TRUE(first->empty());
    Pool::Recycle(first);
    Pool::Recycle(second);
}

TYPED_TEST(ContainerPoolTest, RecycledContainerComesBackEmptyLastInFirstOut) {
    using Pool = typename TestFixture::Pool;
    TypeParam* a = Pool::Allocate();
    TypeParam* b = Pool::Allocate();
    PutOne(*a);
    PutOne(*b);
    Pool::Recycle(a);
    Pool::Recycle(b);
    EXPECT_EQ(Pool::PooledCount(), 2u);

    TypeParam* again = Pool::Allocate();
    EXPECT_EQ(again, b);
    EXPECT_TRUE(again->empty());
    EXPECT_EQ(Pool::Allocate(), a);
    EXPECT_TRUE(a->empty());
    EXPECT_EQ(Pool::PooledCount(), 0u);
    Pool::Recycle(a);
    Pool::Recycle(b);
}

TYPED_TEST(ContainerPoolTest, RecycleOfNoneChangesNothing) {
    using Pool = typename TestFixture::Pool;
    Pool::Recycle(Pool::Allocate());
    Pool::Recycle(nullptr);
    EXPECT_EQ(Pool::PooledCount(), 1u);
}

TYPED_TEST(ContainerPoolTest, SecondRecycleOfSameContainerIsRefused) {
    using Pool = typename TestFixture::Pool;
    engine::LogCapture log;
    TypeParam* c = Pool::Allocate();
    Pool::Recycle(c);
    Pool::Recycle(c);
    EXPECT_EQ(Pool::PooledCount(), 1u);
    EXPECT_EQ(log.Count(engine::LogType::Error), 1u);
    // Handed out once only.
    TypeParam* first = Pool::Allocate();
    TypeParam* second = Pool::Allocate();
    EXPECT_EQ(first, c);
    EXPECT_NE(second, c);
    Pool::Recycle(first);
    Pool::Recycle(second);
}

TEST(ContainerPool, ReturnedListKeepsItsCapacity) {
    ResetAllContainerPoolsForTests();
    IntList* list = IntListPool::Allocate();
    list->assign(100, 1);
    const auto capacity = list->capacity();
    IntListPool::Recycle(list);
    IntList* again = IntListPool::Allocate();
    EXPECT_EQ(again->size(), 0u);
    EXPECT_EQ(again->capacity(), capacity);
    IntListPool::Recycle(again);
    ResetAllContainerPoolsForTests();
}

TEST(ContainerPool, RecycleFieldReturnsAndClearsTheField) {
    ResetAllContainerPoolsForTests();
    IntList* field = IntListPool::Allocate();
    IntList* taken = field;
    RecycleField(field);
    EXPECT_EQ(field, nullptr);
    EXPECT_EQ(IntListPool::PooledCount(), 1u);
    RecycleField(field);  // none: nothing given back
    EXPECT_EQ(IntListPool::PooledCount(), 1u);
    EXPECT_EQ(IntListPool::Allocate(), taken);
    IntListPool::Recycle(taken);
    ResetAllContainerPoolsForTests();
}

}  // namespace
}  // namespace Project::BattleModule
