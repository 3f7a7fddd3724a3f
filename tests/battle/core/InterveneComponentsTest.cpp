#include "battle/core/InterveneComponents.h"

#include <gtest/gtest.h>

#include <type_traits>

namespace Project::BattleModule {
namespace {

template <class Register>
class RegisterInterveneTest : public ::testing::Test {
protected:
    void SetUp() override { ResetAllContainerPoolsForTests(); }
    void TearDown() override { ResetAllContainerPoolsForTests(); }
};

using Registers = ::testing::Types<RegisterDealDamage, RegisterAcceptDamage, RegisterDealHeal, RegisterAcceptHeal>;
TYPED_TEST_SUITE(RegisterInterveneTest, Registers);

TYPED_TEST(RegisterInterveneTest, ResetGivesTheRegistrationListBack) {
    TypeParam registrations;
    registrations.registerDataList = IntListPool::Allocate();
    registrations.registerDataList->push_back(8);
    TypeParam::AutoReset(registrations);
    EXPECT_EQ(registrations.registerDataList, nullptr);
    EXPECT_EQ(IntListPool::PooledCount(), 1u);
}

static_assert(!std::is_same_v<RegisterDealDamage, RegisterAcceptDamage>);
static_assert(!std::is_same_v<RegisterDealHealData, RegisterAcceptHealData>);

}  // namespace
}  // namespace Project::BattleModule
