#include <gtest/gtest.h>

#include <vector>

#include "BuffFixture.h"
#include "battle/buffs/DamageClampBuffSystems.h"
#include "battle/buffs/ImmuneBuffSystems.h"
#include "battle/buffs/LockHPBuffSystems.h"
#include "battle/buffs/MarkBuffSystems.h"
#include "battle/buffs/StackBuffSystems.h"

// What every kind that lists its buffs shares, through its own systems: who gets a buff, the
// buff entity, and the removal that empties the aggregate or finds the master gone.

namespace bufftest {
namespace {

template <class Traits>
class EveryListKindTest : public BuffFixture {
protected:
    using Request = typename Traits::Request;
    using Data = typename Traits::Data;
    using Aggregate = typename Traits::Aggregate;

    // A request that each kind turns into a buff for a living character.
    void Ask(int target) {
        Request& request = this->template NewRequest<Request>(target);
        request.duration = -1.0f;
        if constexpr (requires { request.stackName; }) request.stackName = "s";
        if constexpr (requires { request.buffCount_inner; }) request.buffCount_inner = 1;
    }
    std::vector<int> Listed(int fighter) {
        return this->template Has<Aggregate>(fighter) ? this->List(this->template Get<Aggregate>(fighter).list)
                                                      : std::vector<int>{};
    }
};

using ListKinds =
    ::testing::Types<ImmuneTraits<BuffKind::ImmuneAttackDamage>, ImmuneTraits<BuffKind::ImmuneSkillDamage>,
                     ImmuneTraits<BuffKind::ImmuneAttackAndSkillDamage>, DamageClampTraits, DamageClampInvalidTraits,
                     LockHPTraits, InjuryInvalidTraits, MarkTraits, ResistanceMarkTraits, StackTraits,
                     SheetSkillTraits>;
TYPED_TEST_SUITE(EveryListKindTest, ListKinds);

TYPED_TEST(EveryListKindTest, OnlyLivingCharactersGetABuffAndEveryRequestIsConsumed) {
    using Request = typename TestFixture::Request;
    using Data = typename TestFixture::Data;
    const int gone = this->NewCharacter();
    const int projectile = this->world.NewEntity();
    this->world.template GetPool<FighterTransform>().Add(projectile);
    const int dying = this->NewCharacter();
    this->world.template GetPool<TagDying>().Add(dying);
    const int neverMade = this->world.GetEntityIdCount() + 10;
    for (const int target : {-1, neverMade, gone, projectile, dying}) this->Ask(target);
    // Removed after its request was made, so that no later entity has taken its id yet.
    this->RemoveFromBattle(gone);
    this->Tick();

    EXPECT_EQ(this->template Count<Request>(), 0);
    const std::vector<int> buffs = this->template EntitiesWith<Data>();
    ASSERT_EQ(buffs.size(), 1u);
    EXPECT_EQ(this->Header(buffs[0]).master, dying);
    EXPECT_EQ(this->Listed(dying), buffs);
    EXPECT_FALSE(this->template Has<typename TestFixture::Aggregate>(projectile));
}

TYPED_TEST(EveryListKindTest, TheLastRemovalTakesTheAggregateAndAMissingMasterOnlyLosesTheBuff) {
    using Data = typename TestFixture::Data;
    using Aggregate = typename TestFixture::Aggregate;
    const int a = this->NewCharacter();
    const int b = this->NewCharacter();
    this->Ask(a);
    this->Ask(a);
    this->Ask(b);
    this->Tick();
    const std::vector<int> onA = this->Listed(a);
    ASSERT_EQ(onA.size(), 2u);

    this->Flag(onA[0]);
    this->Tick();
    EXPECT_EQ(this->Listed(a), std::vector<int>{onA[1]});
    EXPECT_FALSE(this->world.IsAlive(onA[0]));

    const std::size_t pooledLists = IntListPool::PooledCount();
    this->Flag(onA[1]);
    this->Tick();
    EXPECT_FALSE(this->template Has<Aggregate>(a));
    EXPECT_GT(IntListPool::PooledCount(), pooledLists);

    // A master that left the battle (its aggregate with it): the buff entity just goes.
    const int onB = this->Listed(b).at(0);
    this->RemoveFromBattle(b);
    this->Flag(onB);
    this->Tick();
    EXPECT_EQ(this->template Count<Data>(), 0);
    EXPECT_FALSE(this->world.IsAlive(onB));
}

}  // namespace
}  // namespace bufftest
