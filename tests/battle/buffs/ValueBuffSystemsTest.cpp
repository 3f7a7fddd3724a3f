/*
 * Follows value buffs from request to removal: a tick turns a request into a buff entity with
 * header and data and adds its inner and outer values to an aggregate on the targets, and a flag
 * takes them off again. The typed suite runs the same checks over a list of traits, with small
 * helpers that hide the differing field names. The ATK tests then compare three things that must
 * agree: the sum in the aggregate, the buff ids in its list, and the target list on the buff.
 * Callbacks in standIns at steps 21 and 61 show the state inside a tick.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <set>
#include <string>
#include <type_traits>
#include <vector>

#include "BuffFixture.h"
#include "battle/buffs/DodgeBuffSystems.h"
#include "battle/buffs/StatBuffSystems.h"

// The stat and dodge appliers and removers: every kind through its own systems, then the
// family's rules on the ATK kind.

namespace bufftest {
namespace {

// Picks the field at compile time: increase_inner where the request has it, otherwise
// probability_inner. A request with neither does not compile, so a kind with other field names
// needs a branch here.
template <class Request>
void SetInner(Request& request, float value) {
    if constexpr (requires { request.increase_inner; }) request.increase_inner = value;
    else request.probability_inner = value;
}
// The same choice for the outer value, which does not count when buff or debuff is decided.
template <class Request>
void SetOuter(Request& request, float value) {
    if constexpr (requires { request.increase_outer; }) request.increase_outer = value;
    else request.probability_outer = value;
}
// What the kind's readers see of the inner parts (key 0 for resistance).
template <class Aggregate>
float InnerTotal(const Aggregate& aggregate) {
    // The last two branches name resultIncrease_inner, so an aggregate without that field has to
    // be caught by the tests before them; branches not chosen are not instantiated. The final one
    // reads a map and needs key 0 to be present.
    if constexpr (requires { aggregate.resultProbability_inner; }) return aggregate.resultProbability_inner;
    else if constexpr (requires { aggregate.maxIncrease_inner; }) return aggregate.maxIncrease_inner;
    else if constexpr (std::is_same_v<decltype(aggregate.resultIncrease_inner), float>) return aggregate.resultIncrease_inner;
    else return *aggregate.resultIncrease_inner->get(0);
}

// Takes the request, data and aggregate types from the traits, so that one test body serves every
// kind in the list below.
template <class Traits>
class EveryValueKindTest : public BuffFixture {
protected:
    using Request = typename Traits::Request;
    using Data = typename Traits::Data;
    using Aggregate = typename Traits::Aggregate;
    // True for the kinds where a positive inner value harms the fighter. The effect type expected
    // for +0.25 turns from Buff to Debuff with it.
    static constexpr bool kInverted = Traits::kRule == EffectRule::Inverted;
    // The sign that makes the kind's debuff.
    static constexpr float kDebuffSign = kInverted ? 1.0f : -1.0f;
};

using ValueKinds = ::testing::Types<DodgeTraits<BuffKind::DodgeAttackDamage>, DodgeTraits<BuffKind::DodgeSkillDamage>,
                                    DodgeTraits<BuffKind::DodgeAttackAndSkillDamage>,
                                    StatTraits<BuffKind::ATK>,
                                    StatTraits<BuffKind::DEF>,
                                    StatTraits<BuffKind::HP>,
                                    StatTraits<BuffKind::Resistance>,
                                    StatTraits<BuffKind::MoveSpeed>,
                                    StatTraits<BuffKind::Attack>,
                                    StatTraits<BuffKind::AttackSpeed>,
                                    StatTraits<BuffKind::AttackCritical>,
                                    StatTraits<BuffKind::AttackCriticalDamage>,
                                    StatTraits<BuffKind::Skill>,
                                    StatTraits<BuffKind::SkillCritical>,
                                    StatTraits<BuffKind::SkillCriticalDamage>,
                                    StatTraits<BuffKind::ReceiveHeal>,
                                    StatTraits<BuffKind::AttackMitigation>,
                                    StatTraits<BuffKind::AttackMeleeMitigation>,
                                    StatTraits<BuffKind::AttackRangedMitigation>,
                                    StatTraits<BuffKind::SkillMitigation>,
                                    StatTraits<BuffKind::SkillMeleeMitigation>,
                                    StatTraits<BuffKind::SkillRangedMitigation>,
                                    StatTraits<BuffKind::MeleeMitigation>,
                                    StatTraits<BuffKind::RangedMitigation>,
                                    StatTraits<BuffKind::AttackAggravation>,
                                    StatTraits<BuffKind::AttackMeleeAggravation>,
                                    StatTraits<BuffKind::AttackRangedAggravation>,
                                    StatTraits<BuffKind::SkillAggravation>,
                                    StatTraits<BuffKind::SkillMeleeAggravation>,
                                    StatTraits<BuffKind::SkillRangedAggravation>,
                                    StatTraits<BuffKind::MeleeAggravation>,
                                    StatTraits<BuffKind::RangedAggravation>>;
// The typed tests run once for each type in ValueKinds, so a new kind is covered only after it is
// added to that list.
TYPED_TEST_SUITE(EveryValueKindTest, ValueKinds);

TYPED_TEST(EveryValueKindTest, RequestBecomesABuffAndAFlaggedBuffComesOffInTheSameTick) {
    using Request = typename TestFixture::Request;
    using Data = typename TestFixture::Data;
    using Aggregate = typename TestFixture::Aggregate;
    // The base class depends on the type parameter, so its members need this->, and its member
    // templates also need the template keyword.
    const int a = this->NewCharacter();
    Request& request = this->template NewRequest<Request>(a);
    // With -1 the buff does not run out by itself and stays until it is flagged.
    request.duration = -1.0f;
    request.uniqueName = "n";
    SetInner(request, 0.25f);
    this->Tick();

    EXPECT_EQ(this->template Count<Request>(), 0);
    const std::vector<int> buffs = this->template EntitiesWith<Data>();
    ASSERT_EQ(buffs.size(), 1u);
    const int g = buffs[0];
    // This reference and the one to the aggregate are read only before the removing tick, which
    // destroys what they refer to.
    const BuffDataHeader& header = this->Header(g);
    EXPECT_EQ(header.master, a);
    EXPECT_EQ(header.duration, -1.0f);
    EXPECT_EQ(header.uniqueName, "n");
    EXPECT_EQ(header.effectType, TestFixture::kInverted ? BuffEffectType::Debuff : BuffEffectType::Buff);
    ASSERT_TRUE(this->template Has<Aggregate>(a));
    const Aggregate& aggregate = this->template Get<Aggregate>(a);
    EXPECT_EQ(this->List(aggregate.list), std::vector<int>{g});
    EXPECT_EQ(*aggregate.uniqueBuffs->get("n"), g);
    // 0.25 is exact in binary and is the only contribution, so each kind must show it unchanged,
    // whether its readers see a sum, a maximum or a probability.
    EXPECT_FLOAT_EQ(InnerTotal(aggregate), 0.25f);

    const std::size_t pooledLists = IntListPool::PooledCount();
    this->Flag(g);
    this->Tick();
    EXPECT_FALSE(this->template Has<Aggregate>(a));
    EXPECT_EQ(this->template Count<Data>(), 0);
    EXPECT_FALSE(this->world.IsAlive(g));
    // Only growth is asked for, as the check is shared by all kinds. An exact count is made on ATK
    // further down.
    EXPECT_GT(IntListPool::PooledCount(), pooledLists);
}

TYPED_TEST(EveryValueKindTest, DebuffIsRefusedOnImmuneDebuffTargetsAlone) {
    using Request = typename TestFixture::Request;
    using Data = typename TestFixture::Data;
    using Aggregate = typename TestFixture::Aggregate;
    const int immune = this->NewCharacter();
    const int other = this->NewCharacter();
    this->Immunize(immune);
    // The factor turns 0.3 into a debuff for the kind: -0.3 normally, +0.3 for an inverted one. A
    // single refused target leaves no buff entity at all.
    SetInner(this->template NewRequest<Request>(immune), 0.3f * TestFixture::kDebuffSign);
    this->Tick();
    EXPECT_EQ(this->template Count<Data>(), 0);
    EXPECT_EQ(this->template Count<Request>(), 0);
    EXPECT_FALSE(this->template Has<Aggregate>(immune));

    // In a list the immune target is left out and the buff serves the other.
    SetInner(this->template NewListRequest<Request>({immune, other}), 0.3f * TestFixture::kDebuffSign);
    this->Tick();
    const std::vector<int> buffs = this->template EntitiesWith<Data>();
    ASSERT_EQ(buffs.size(), 1u);
    // The refused fighter is taken off the buff's own target list too, so a later removal has
    // nothing to subtract from it.
    EXPECT_EQ(this->Targets(buffs[0]), std::vector<int>{other});
    // A buff with a target list names itself as master; a buff with a single target names that
    // fighter.
    EXPECT_EQ(this->Header(buffs[0]).master, buffs[0]);
    EXPECT_EQ(this->Header(buffs[0]).effectType, BuffEffectType::Debuff);
    EXPECT_FALSE(this->template Has<Aggregate>(immune));
    EXPECT_TRUE(this->template Has<Aggregate>(other));

    // The opposite sign and an outer value alone are never refused.
    Request& buff = this->template NewRequest<Request>(immune);
    // Two minus signs cancel here: a normal kind gets +0.3 and an inverted one -0.3, which is a
    // buff in both cases.
    SetInner(buff, -0.3f * TestFixture::kDebuffSign);
    Request& outer = this->template NewRequest<Request>(immune);
    SetOuter(outer, 0.3f * TestFixture::kDebuffSign);
    this->Tick();
    ASSERT_TRUE(this->template Has<Aggregate>(immune));
    // Neither request has a name, so they don't displace each other and both stay in the list.
    EXPECT_EQ(this->List(this->template Get<Aggregate>(immune).list).size(), 2u);
}

// --- The family's rules, on ATK --------------------------------------------------------------

class StatBuffTest : public BuffFixture {
protected:
    // Queues the request and returns it, so that a test can still set the outer value or the
    // duration before it ticks.
    AddBuffIncreaseATK& AtkRequest(int target, float inner, const std::string& name = {}) {
        AddBuffIncreaseATK& request = NewRequest<AddBuffIncreaseATK>(target);
        request.duration = -1.0f;
        request.uniqueName = name;
        request.increase_inner = inner;
        return request;
    }
    // Like AtkRequest(), but one request, and so one buff entity, serves all the listed fighters.
    AddBuffIncreaseATK& AtkListRequest(const std::vector<int>& targets, float inner, const std::string& name = {}) {
        AddBuffIncreaseATK& request = NewListRequest<AddBuffIncreaseATK>(targets);
        request.duration = -1.0f;
        request.uniqueName = name;
        request.increase_inner = inner;
        return request;
    }
    // EXPECT does not stop the test when it fails, so an empty result is answered with -1 instead
    // of reading past the end.
    int OnlyBuff() {
        const std::vector<int> buffs = EntitiesWith<BuffIncreaseATKData>();
        EXPECT_EQ(buffs.size(), 1u);
        return buffs.empty() ? -1 : buffs[0];
    }
    // Gives 0 when the fighter has no ATK aggregate, so pair it with Has where that difference
    // matters.
    float Inner(int fighter) { return Has<BuffIncreaseATK>(fighter) ? Get<BuffIncreaseATK>(fighter).resultIncrease_inner : 0.0f; }
    // Needs the aggregate to exist. The ids come back as a vector of their own, so they can be
    // used after ticks that change or destroy the list.
    std::vector<int> AtkList(int fighter) { return List(Get<BuffIncreaseATK>(fighter).list); }
};

TEST_F(StatBuffTest, EffectTypeFollowsTheInnerValueAlone) {
    struct Case {
        float inner, outer;
        BuffEffectType effect;
    };
    // The second case is a debuff despite its positive outer value, and the third has no effect
    // type despite its negative one. NaN is neither above nor below 0, so it ends up as None.
    const Case cases[] = {{0.3f, 0.0f, BuffEffectType::Buff},
                          {-0.3f, 0.5f, BuffEffectType::Debuff},
                          {0.0f, -0.2f, BuffEffectType::None},
                          {std::numeric_limits<float>::quiet_NaN(), 0.0f, BuffEffectType::None}};
    for (const Case& c : cases) {
        const int a = NewCharacter();
        // The outer value goes in before the tick, which turns the request into a buff.
        AtkRequest(a, c.inner).increase_outer = c.outer;
        Tick();
        const int g = AtkList(a).at(0);
        EXPECT_EQ(Header(g).effectType, c.effect) << c.inner;
    }
}

TEST_F(StatBuffTest, OuterBuffReachesAnImmuneDebuffTargetAndTheFormulasSeeItFromTheNextTick) {
    const int a = NewCharacter();
    Immunize(a);
    Get<FighterProperty>(a).baseATK = 100.0f;
    AddBuffIncreaseATK& request = AtkRequest(a, 0.0f);
    request.increase_outer = -0.2f;
    // Starts at a value the formula can't give here, so a callback that never ran would be
    // noticed.
    float atkAtDamage = -1.0f;
    standIns[21] = [&] { atkAtDamage = BattleHelper::GetFighterATK(*shared, a, ValueCombination::All); };
    Tick();
    // Damage (21) ran before the stat appliers (27 on).
    EXPECT_FLOAT_EQ(atkAtDamage, 100.0f);
    EXPECT_FLOAT_EQ(Get<BuffIncreaseATK>(a).resultIncrease_outer, -0.2f);
    EXPECT_EQ(Header(OnlyBuff()).effectType, BuffEffectType::None);
    // The buff was made in the tick before, so step 21 now sees it: 100 * (1 - 0.2) = 80.
    Tick();
    EXPECT_FLOAT_EQ(atkAtDamage, 80.0f);
}

TEST_F(StatBuffTest, TargetsThatAreNotLivingCharactersStayInTheListAndGetNothing) {
    const int a = NewCharacter();
    const int b = NewCharacter();
    AtkListRequest({a, b}, 0.3f);
    RemoveFromBattle(b);  // after the requests, so that none of them took its id
    Tick();
    const int g = OnlyBuff();
    EXPECT_FLOAT_EQ(Inner(a), 0.3f);
    // The fighter that left gets no aggregate, although the buff goes on listing it. Unlike a
    // refusal for immunity, this does not shorten the target list.
    EXPECT_FALSE(Has<BuffIncreaseATK>(b));
    EXPECT_EQ(Targets(g), (std::vector<int>{a, b}));
    EXPECT_EQ(Header(g).master, g);
    EXPECT_EQ(Count<TargetEntities>(), 1);  // the request's list moved over, nothing left behind

    // A single target that is not a living character still makes its buff entity.
    AtkRequest(-1, 0.3f);
    AtkRequest(b, 0.3f);
    Tick();
    std::vector<int> masters;
    for (const int buff : EntitiesWith<BuffIncreaseATKData>()) masters.push_back(Header(buff).master);
    // The list buff from before and the two single ones. Their masters are the list buff itself,
    // -1 and b, which is how the two new ones are told apart.
    EXPECT_EQ(masters.size(), 3u);
    EXPECT_NE(std::find(masters.begin(), masters.end(), -1), masters.end());
    EXPECT_NE(std::find(masters.begin(), masters.end(), b), masters.end());
    EXPECT_EQ(Count<AddBuffIncreaseATK>(), 0);
}

TEST_F(StatBuffTest, ListedTwiceCountsTwiceAndRefusedTargetsLeaveTheList) {
    const int a = NewCharacter();
    const int b = NewCharacter();
    Immunize(b);
    // b refuses the debuff and drops out, while a is applied once for each time it is listed: -0.3
    // twice makes -0.6.
    AtkListRequest({a, b, a}, -0.3f);
    Tick();
    const int g = OnlyBuff();
    EXPECT_FLOAT_EQ(Inner(a), -0.6f);
    // The id stands in the list twice, matching the two entries for a in the target list. Removal
    // relies on the two agreeing, so that it subtracts as often as was added.
    EXPECT_EQ(AtkList(a), (std::vector<int>{g, g}));
    EXPECT_EQ(Targets(g), (std::vector<int>{a, a}));

    // Removing the whole buff takes both contributions off.
    Flag(g);
    Tick();
    EXPECT_FALSE(Has<BuffIncreaseATK>(a));
}

TEST_F(StatBuffTest, ABuffLeftWithoutTargetsIsFlaggedAndGoneInTheSameTick) {
    const int a = NewCharacter();
    const int b = NewCharacter();
    Immunize(a);
    Immunize(b);
    AtkListRequest({a, b}, -0.3f);
    int flaggedBeforeRemovers = 0;
    // Counts the flags after the appliers have run and before the ATK buff is removed.
    standIns[61] = [&] { flaggedBeforeRemovers = Count<RemoveBuffFlag>(); };
    Tick();
    // The buff entity does get made here and is then flagged because every target refused it, so
    // the removers clear it up with its target list in the same tick.
    EXPECT_EQ(flaggedBeforeRemovers, 1);
    EXPECT_EQ(Count<BuffIncreaseATKData>(), 0);
    EXPECT_EQ(Count<TargetEntities>(), 0);
    EXPECT_FALSE(Has<BuffIncreaseATK>(a));
}

TEST_F(StatBuffTest, UniqueNamesDisplacePerKindAndPerFighter) {
    const int a = NewCharacter();
    const int b = NewCharacter();
    AtkRequest(a, 0.1f, "n");
    // Second request of the name in the same pass: it displaces the first, so 0.2 is kept and not
    // 0.3.
    AtkRequest(a, 0.2f, "n");
    AtkRequest(b, 0.4f, "n");
    // The same name on another kind. Names are held in each kind's own aggregate, so the DEF buff
    // and the ATK buff leave each other alone.
    NewRequest<AddBuffIncreaseDEF>(a).uniqueName = "n";
    Tick();
    ASSERT_TRUE(Has<BuffIncreaseATK>(a));
    const int kept = AtkList(a).at(0);
    EXPECT_EQ(AtkList(a).size(), 1u);
    EXPECT_FLOAT_EQ(Inner(a), 0.2f);
    EXPECT_EQ(*Get<BuffIncreaseATK>(a).uniqueBuffs->get("n"), kept);
    EXPECT_FLOAT_EQ(Inner(b), 0.4f);
    EXPECT_TRUE(Has<BuffIncreaseDEF>(a));

    // The same fighter twice in one named request flags its own buff, which leaves that tick.
    const int c = NewCharacter();
    AtkListRequest({c, c}, 0.5f, "self");
    Tick();
    // The second listing finds the buff already registered under its name and flags it as the one
    // to replace, though it is the very same entity.
    EXPECT_FALSE(Has<BuffIncreaseATK>(c));
}

// The aggregate of the first fighter held 0.7 when it was removed. If the next one took over such
// values, the sum for b would come out as 0.8 instead of 0.1.
TEST_F(StatBuffTest, AFreshAggregateStartsEmptyWhateverItsSlotHeld) {
    const int a = NewCharacter();
    AtkRequest(a, 0.7f);
    Tick();
    Flag(AtkList(a).at(0));
    Tick();
    const int b = NewCharacter();
    AtkRequest(b, 0.1f);
    Tick();
    EXPECT_FLOAT_EQ(Inner(b), 0.1f);
    EXPECT_FLOAT_EQ(Get<BuffIncreaseATK>(b).resultIncrease_outer, 0.0f);
}

TEST_F(StatBuffTest, RemovalSubtractsAndLeavesTheNewerHolderOfTheName) {
    const int a = NewCharacter();
    AtkRequest(a, 0.1f);
    AtkRequest(a, 0.2f);
    Tick();
    // A copy of the ids, needed because the list itself changes in the next tick.
    const std::vector<int> both = AtkList(a);
    Flag(both[0]);
    Tick();
    // 0.1 + 0.2 - 0.1 in float need not give exactly 0.2, hence the tolerance.
    EXPECT_NEAR(Inner(a), 0.2f, 1e-6f);
    EXPECT_EQ(AtkList(a), std::vector<int>{both[1]});

    // A displaced buff's removal subtracts its values; the map keeps naming the newer buff.
    const int c = NewCharacter();
    AtkRequest(c, 0.1f, "n");
    Tick();
    AtkRequest(c, 0.3f, "n");
    Tick();
    const int newer = AtkList(c).at(0);
    EXPECT_EQ(AtkList(c).size(), 1u);
    // The sum was 0.1 + 0.3 before the older buff came off, so its own 0.1 has to be subtracted to
    // leave 0.3.
    EXPECT_NEAR(Inner(c), 0.3f, 1e-6f);
    EXPECT_EQ(*Get<BuffIncreaseATK>(c).uniqueBuffs->get("n"), newer);
}

TEST_F(StatBuffTest, WholeRemovalSkipsTargetsThatLeftTheBattle) {
    const int a = NewCharacter();
    const int b = NewCharacter();
    const int c = NewCharacter();
    AtkListRequest({a, b, c}, 0.3f);
    Tick();
    const int g = OnlyBuff();
    // b goes while the buff still lists it, so the remover meets a target without an aggregate
    // between two that have one.
    RemoveFromBattle(b);
    // Counted after b has left, so whatever its leaving gives back to the pool is not mixed in
    // with the three lists expected below.
    const std::size_t pooledLists = IntListPool::PooledCount();
    Flag(g);
    Tick();
    EXPECT_FALSE(Has<BuffIncreaseATK>(a));
    EXPECT_FALSE(Has<BuffIncreaseATK>(c));
    EXPECT_EQ(Count<BuffIncreaseATKData>(), 0);
    // The buff's target list and the two aggregates' containers went back.
    EXPECT_EQ(IntListPool::PooledCount(), pooledLists + 3);
}

TEST_F(StatBuffTest, PartialRemovalKeepsTheBuffOnTheOtherTargets) {
    // One row of the table: which targets are named for removal, which must remain in their old
    // order, and whether the buff ends.
    struct Case {
        std::set<int> leaving;  // indices into the three targets
        std::vector<int> staying;
        bool destroyed;
    };
    // Taking out the middle target leaves two and the buff lives on. Taking out all three leaves
    // an empty list, which ends the buff just like a whole removal.
    const Case cases[] = {{{1}, {0, 2}, false}, {{0, 1, 2}, {}, true}};
    for (const Case& c : cases) {
        const std::vector<int> fighters = {NewCharacter(), NewCharacter(), NewCharacter()};
        AddBuffIncreaseATK& request = AtkListRequest(fighters, 0.3f);
        // A finite duration, so that the countdown can be compared before and after the partial
        // removal.
        request.duration = 5.0f;
        Tick();
        // The buff of the first case is still alive during the second, so the last entity is taken
        // and not the only one.
        const int g = EntitiesWith<BuffIncreaseATKData>().back();
        const float durationBefore = Header(g).duration;
        auto& removal = shared->RemoveEntitiesPool->Add(g);
        for (const int i : c.leaving) removal.RemoveTargets.insert(fighters[static_cast<std::size_t>(i)]);
        // The set of leaving targets does nothing by itself here; the flag sends the buff to its
        // remover, which then finds the set and removes only those.
        Flag(g);
        Tick();
        for (const int i : c.leaving) EXPECT_FALSE(Has<BuffIncreaseATK>(fighters[static_cast<std::size_t>(i)]));
        std::vector<int> staying;
        for (const int i : c.staying) {
            staying.push_back(fighters[static_cast<std::size_t>(i)]);
            EXPECT_FLOAT_EQ(Inner(staying.back()), 0.3f);
        }
        EXPECT_EQ(world.IsAlive(g), !c.destroyed);
        // The entity is gone, so its target list and header can no longer be read.
        if (c.destroyed) continue;
        EXPECT_EQ(Targets(g), staying);
        // Both the set and the flag must be taken off the surviving buff. If the flag stayed, the
        // next tick would remove the buff from everyone.
        EXPECT_FALSE(Has<RemoveEntities>(g));
        EXPECT_FALSE(Has<RemoveBuffFlag>(g));
        // The header is left alone: the duration goes on counting from where it was.
        EXPECT_FLOAT_EQ(Header(g).duration, durationBefore - 0.1f);
    }
}

TEST_F(StatBuffTest, PartialRemovalOfTheLivingTargetLeavesTheBuffForTheRemovedOne) {
    const int a = NewCharacter();
    const int b = NewCharacter();
    AtkListRequest({a, b}, 0.3f);
    Tick();
    const int g = OnlyBuff();
    // After this b has no aggregate, but the buff's target list still names it.
    RemoveFromBattle(b);
    shared->RemoveEntitiesPool->Add(g).RemoveTargets = {a};
    Flag(g);
    Tick();
    EXPECT_FALSE(Has<BuffIncreaseATK>(a));
    // Only a is struck from the list. b stays in it although it has left the battle, so the list
    // is not empty and the buff is not ended.
    EXPECT_TRUE(world.IsAlive(g));
    EXPECT_EQ(Targets(g), std::vector<int>{b});
}

TEST_F(StatBuffTest, ARemovalNeverTakesValuesFromAFighterThatNeverGotTheBuff) {
    const int a = NewCharacter();
    const int b = NewCharacter();
    const int outsider = NewCharacter();
    AtkListRequest({a, b}, 0.3f);
    AtkRequest(outsider, 0.5f);
    Tick();
    // Both fighters with the list buff have it as their first entry, and such a buff is its own
    // master, so this yields its id.
    const int g = Header(AtkList(a).at(0)).master;
    // Names a fighter that holds an ATK buff, but not this one. It has an aggregate, so having one
    // can't be the only condition for subtracting.
    shared->RemoveEntitiesPool->Add(g).RemoveTargets = {a, outsider};
    Flag(g);
    Tick();
    EXPECT_FALSE(Has<BuffIncreaseATK>(a));
    EXPECT_FLOAT_EQ(Inner(b), 0.3f);
    // Taking off this buff's 0.3 by mistake would leave 0.2 here.
    EXPECT_FLOAT_EQ(Inner(outsider), 0.5f);
    EXPECT_EQ(AtkList(outsider).size(), 1u);
}

}  // namespace
}  // namespace bufftest
