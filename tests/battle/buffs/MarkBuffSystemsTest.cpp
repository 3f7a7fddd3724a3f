/*
 * Checks buffs whose value is a set of bits: marks, the resistance marks that refuse them, and the
 * injury-invalid buffs that combine in the same way. A request becomes a buff entity in a tick,
 * and the target's aggregate holds the OR of the bits of the buffs in its list. Resistance marks
 * are compared with incoming requests by name or by bits, and act only once they are in place. The
 * helpers just queue requests, so a test decides with Tick() which of them share a pass. Callbacks
 * in standIns[61] read the state before the removers have run.
 */
#include <gtest/gtest.h>

#include "BuffFixture.h"

namespace bufftest {
namespace {

// The requests carry plain ints, so the enum values are cast once here and can be combined with |.
constexpr int kHyper = static_cast<int>(BuffMarkStatus::Hyper);
constexpr int kCannotAct = static_cast<int>(BuffMarkStatus::CannotAct);
constexpr int kCannotUseSkills = static_cast<int>(BuffMarkStatus::CannotUseSkills);
constexpr int kTaunt = static_cast<int>(BuffMarkStatus::Taunt);
constexpr int kCannotActLv2 = static_cast<int>(BuffMarkStatus::CannotActLv2);
constexpr int kImmuneDebuff = static_cast<int>(BuffMarkStatus::ImmuneDebuff);

class MarkBuffTest : public BuffFixture {
protected:
    // Only queues the request; the caller ticks. Two calls before one Tick() are therefore applied
    // in the same pass.
    AddBuffMark& Mark(int target, int value, const std::string& name = {}) {
        AddBuffMark& request = NewRequest<AddBuffMark>(target);
        // An arbitrary id that has to come back as the header's sourcer.
        request.sourceEntity = 77;
        request.duration = -1.0f;
        request.uniqueName = name;
        request.value = value;
        return request;
    }
    // Queues without ticking, like Mark(). To have the resistance in force for a mark, tick
    // between the two calls.
    void Resistance(int target, int value, BuffMarkCheckOption option, const std::string& name = {}) {
        AddResistanceBuffMark& request = NewRequest<AddResistanceBuffMark>(target);
        request.duration = -1.0f;
        request.uniqueName = name;
        request.value = value;
        request.checkOption = option;
    }
    // Gives 0 both without an aggregate and for a lone mark of value 0, so use Has or Marks() to
    // tell these apart.
    int MaskOf(int fighter) { return Has<BuffMark>(fighter) ? Get<BuffMark>(fighter).markMask : 0; }
    std::vector<int> Marks(int fighter) { return Has<BuffMark>(fighter) ? List(Get<BuffMark>(fighter).list) : std::vector<int>{}; }
};

TEST_F(MarkBuffTest, TheEffectFollowsTheBitsAndDebuffMarksMeetImmuneDebuff) {
    struct Case {
        int value;
        BuffEffectType effect;
        bool immuneTargetGetsIt;
    };
    const Case cases[] = {
        {0, BuffEffectType::None, true},
        {kHyper | kTaunt, BuffEffectType::Buff, true},
        {kCannotAct, BuffEffectType::Debuff, false},
        {kHyper | kCannotAct, BuffEffectType::Debuff, false},  // the debuff group is tested first
        {kImmuneDebuff, BuffEffectType::None, true},
    };
    for (const Case& c : cases) {
        const int a = NewCharacter();
        const int immune = NewCharacter();
        Mark(a, c.value);
        Tick();
        // The immunity gets a tick of its own, so that it is in force before the mark under test
        // arrives.
        Mark(immune, kImmuneDebuff);
        Tick();
        Mark(immune, c.value);
        Tick();
        ASSERT_EQ(Marks(a).size(), 1u);
        const int g = Marks(a)[0];
        EXPECT_EQ(Header(g).effectType, c.effect) << c.value;
        EXPECT_EQ(Header(g).sourcer, 77);
        EXPECT_EQ(Header(g).master, a);
        EXPECT_EQ(MaskOf(a), c.value);
        // The immunity mark itself is one of the entries: 2 means the tested mark got in, 1 that
        // it was refused.
        EXPECT_EQ(Marks(immune).size(), c.immuneTargetGetsIt ? 2u : 1u) << c.value;
    }
}

TEST_F(MarkBuffTest, TheMaskIsTheOrOfTheMarksLeft) {
    const int a = NewCharacter();
    Mark(a, kCannotAct | kTaunt);
    Mark(a, kTaunt);
    Tick();
    EXPECT_EQ(MaskOf(a), kCannotAct | kTaunt);
    // Takes the mark that holds both bits. The taunt bit is also held by the second mark, so it
    // must survive, while the cannot-act bit goes with its only holder.
    Flag(Marks(a)[0]);
    Tick();
    EXPECT_EQ(MaskOf(a), kTaunt);  // the shared bit stays
    // The list has closed up, so index 0 is now the second mark. With it gone the aggregate goes
    // too, instead of staying with a mask of 0.
    Flag(Marks(a)[0]);
    Tick();
    EXPECT_FALSE(Has<BuffMark>(a));
}

TEST_F(MarkBuffTest, ARenamedMarkKeepsBothUntilTheRemoverRuns) {
    const int a = NewCharacter();
    Mark(a, kCannotAct, "stun");
    Tick();
    Mark(a, kTaunt, "stun");
    int marksBeforeRemoval = 0;
    int maskBeforeRemoval = 0;
    // Runs inside the tick, when the new mark is already in the list and the displaced one has not
    // yet been taken out.
    standIns[61] = [&] {
        marksBeforeRemoval = static_cast<int>(Marks(a).size());
        maskBeforeRemoval = MaskOf(a);
    };
    Tick();
    EXPECT_EQ(marksBeforeRemoval, 2);
    EXPECT_EQ(maskBeforeRemoval, kCannotAct | kTaunt);
    EXPECT_EQ(Marks(a).size(), 1u);
    EXPECT_EQ(MaskOf(a), kTaunt);
    // The name must lead to the new mark; removing the old one may not clear the entry.
    EXPECT_EQ(*Get<BuffMark>(a).uniqueBuffs->get("stun"), Marks(a)[0]);
}

TEST_F(MarkBuffTest, ResistanceMarksRefuseByNameOrByBits) {
    struct Case {
        int resisted;
        BuffMarkCheckOption option;
        std::string resistanceName;
        int value;
        std::string name;
        bool refused;
    };
    const int stunAndSilence = kCannotAct | kCannotUseSkills;
    // With All a mark is refused if each of its bits is resisted: cannot-act alone is covered,
    // cannot-act with taunt is not, and 0 has no uncovered bit, so it is refused. With Any one
    // shared bit is enough, which 0 can't have. An option outside the enum refuses nothing. Names
    // are compared with case, so "Stun" passes a resistance to "stun".
    const Case cases[] = {
        {stunAndSilence, BuffMarkCheckOption::All, "", kCannotAct, "", true},
        {stunAndSilence, BuffMarkCheckOption::All, "", stunAndSilence, "", true},
        {stunAndSilence, BuffMarkCheckOption::All, "", kCannotAct | kTaunt, "", false},
        {stunAndSilence, BuffMarkCheckOption::All, "", 0, "", true},
        {stunAndSilence, BuffMarkCheckOption::Any, "", kCannotAct | kTaunt, "", true},
        {stunAndSilence, BuffMarkCheckOption::Any, "", 0, "", false},
        {stunAndSilence, static_cast<BuffMarkCheckOption>(7), "", kCannotAct, "", false},
        // A named resistance refuses its own name whatever the bits, and nothing else.
        {kHyper, BuffMarkCheckOption::Any, "stun", kCannotAct, "stun", true},
        {kCannotAct, BuffMarkCheckOption::Any, "stun", kCannotAct, "", false},
        {kCannotAct, BuffMarkCheckOption::Any, "stun", kCannotAct, "Stun", false},
    };
    for (const Case& c : cases) {
        const int a = NewCharacter();
        Resistance(a, c.resisted, c.option, c.resistanceName);
        // Puts the resistance in place first; requested in the same pass as the mark it would come
        // too late.
        Tick();
        Mark(a, c.value, c.name);
        Tick();
        EXPECT_EQ(Marks(a).empty(), c.refused) << c.resisted << " " << c.value << " " << c.name;
    }
}

TEST_F(MarkBuffTest, AResistanceMarkActsFromThePlaceAfterTheMarks) {
    const int a = NewCharacter();
    // Made in the same pass, after the mark applier: the mark gets through.
    Resistance(a, kCannotAct, BuffMarkCheckOption::Any);
    Mark(a, kCannotAct);
    Tick();
    EXPECT_EQ(Marks(a).size(), 1u);
    // Flagged in a pass, it still resists the marks of that pass.
    Flag(Get<ResistanceBuffMark>(a).list->at(0));
    Mark(a, kCannotAct);
    Tick();
    // Still the one mark from the first pass: the second was refused although the resistance ended
    // in that very tick.
    EXPECT_EQ(Marks(a).size(), 1u);
    EXPECT_FALSE(Has<ResistanceBuffMark>(a));
}

TEST_F(MarkBuffTest, AResistanceMarkHasTheInverseEffect) {
    struct Case {
        int value;
        BuffEffectType effect;
    };
    // Resisting a buff mark is a debuff and resisting a debuff mark is a buff. The mixed value
    // counts as a debuff mark, so resisting it is a buff, and 512 falls in neither group.
    const Case cases[] = {{kHyper, BuffEffectType::Debuff}, {kCannotAct | kHyper, BuffEffectType::Buff}, {512, BuffEffectType::None}};
    for (const Case& c : cases) {
        const int a = NewCharacter();
        const int immune = NewCharacter();
        Immunize(immune);
        Resistance(a, c.value, BuffMarkCheckOption::Any, "r");
        Resistance(immune, c.value, BuffMarkCheckOption::Any);
        Tick();
        const int g = Get<ResistanceBuffMark>(a).list->at(0);
        EXPECT_EQ(Header(g).effectType, c.effect);
        EXPECT_EQ(Header(g).uniqueName, "r");
        EXPECT_EQ(Get<ResistanceBuffMarkData>(g).checkOption, BuffMarkCheckOption::Any);
        // Only the resistance to Hyper counts as a debuff, so it alone is kept off the immune
        // fighter.
        EXPECT_EQ(Has<ResistanceBuffMark>(immune), c.effect != BuffEffectType::Debuff) << c.value;
    }
}

TEST_F(MarkBuffTest, OnlyLivingCharactersGetMarksAndTheRemoverToleratesAMasterThatLeft) {
    const int dying = NewCharacter();
    world.GetPool<TagDying>().Add(dying);
    const int gone = NewCharacter();
    // An entity with a transform that is not a character.
    const int projectile = world.NewEntity();
    world.GetPool<FighterTransform>().Add(projectile);
    Mark(dying, kTaunt);
    Mark(gone, kTaunt);
    Mark(projectile, kTaunt);
    RemoveFromBattle(gone);  // after the requests, so that none of them took its id
    Tick();
    // Of the three requests only the one for the dying fighter makes a mark: TagDying does not
    // keep marks off, but having left the battle or not being a character does.
    EXPECT_EQ(Count<BuffMarkData>(), 1);
    EXPECT_EQ(MaskOf(dying), kTaunt);

    const int g = Marks(dying)[0];
    RemoveFromBattle(dying);  // what the fighter removal leaves when it misses the buff
    Flag(g);
    // The flagged mark's master has no aggregate to take it from, yet the mark entity itself must
    // still be destroyed.
    Tick();
    EXPECT_EQ(Count<BuffMarkData>(), 0);
}

// Builds on MarkBuffTest for its Resistance() helper, since resistance marks are tried against
// these buffs too. Requests are queued without a tick.
class InjuryInvalidBuffTest : public MarkBuffTest {
protected:
    void InjuryInvalidRequest(int target, int value, const std::string& name = {}) {
        AddBuffInjuryInvalid& request = NewRequest<AddBuffInjuryInvalid>(target);
        request.sourceEntity = 5;
        request.duration = -1.0f;
        request.uniqueName = name;
        request.value = value;
    }
    int TypeMask(int fighter) { return Has<BuffInjuryInvalid>(fighter) ? Get<BuffInjuryInvalid>(fighter).typeMask : 0; }
};

TEST_F(InjuryInvalidBuffTest, BitsCombineAndReachImmuneDebuffFighters) {
    const int melee = static_cast<int>(InjuryInvalid::MeleeMitigation);
    const int attack = static_cast<int>(InjuryInvalid::AttackMitigation);
    const int a = NewCharacter();
    Immunize(a);
    InjuryInvalidRequest(a, melee | attack);
    InjuryInvalidRequest(a, melee);
    // The effect type of these buffs is None, so immunity to debuffs does not stop them.
    Tick();
    EXPECT_EQ(TypeMask(a), melee | attack);
    const std::vector<int> buffs = List(Get<BuffInjuryInvalid>(a).list);
    EXPECT_EQ(Header(buffs[0]).effectType, BuffEffectType::None);
    EXPECT_EQ(Header(buffs[0]).sourcer, 5);
    Flag(buffs[0]);
    Tick();
    // The melee bit has a second holder and stays; the attack bit leaves with the first buff.
    EXPECT_EQ(TypeMask(a), melee);
    Flag(buffs[1]);
    Tick();
    EXPECT_FALSE(Has<BuffInjuryInvalid>(a));
}

TEST_F(InjuryInvalidBuffTest, ResistanceMarksCompareTheBitsAsPlainNumbers) {
    struct Case {
        int resisted;
        BuffMarkCheckOption option;
        int value;
        bool refused;
    };
    // The bits of two different enums are compared by number alone. CannotActLv2 and
    // AttackMitigation share a bit, so one refuses the other, while Hyper and SkillAggravation
    // share none. A value of 0 is refused under All and passes under Any, as with marks.
    const Case cases[] = {
        {kCannotActLv2, BuffMarkCheckOption::Any, static_cast<int>(InjuryInvalid::AttackMitigation), true},
        {kHyper, BuffMarkCheckOption::All, 0, true},
        {kHyper, BuffMarkCheckOption::Any, 0, false},
        {kHyper, BuffMarkCheckOption::Any, static_cast<int>(InjuryInvalid::SkillAggravation), false},
    };
    for (const Case& c : cases) {
        const int a = NewCharacter();
        Resistance(a, c.resisted, c.option);
        Tick();
        InjuryInvalidRequest(a, c.value);
        Tick();
        EXPECT_EQ(!Has<BuffInjuryInvalid>(a), c.refused) << c.resisted << " " << c.value;
    }
}

TEST_F(InjuryInvalidBuffTest, ARenamedBuffKeepsItsBitsUntilTheRemover) {
    const int a = NewCharacter();
    InjuryInvalidRequest(a, 1, "n");
    Tick();
    InjuryInvalidRequest(a, 2, "n");
    int maskBeforeRemoval = 0;
    standIns[61] = [&] { maskBeforeRemoval = TypeMask(a); };
    Tick();
    // Both buffs of the name count here: 1 | 2 = 3. After the removal only the newer 2 is left.
    EXPECT_EQ(maskBeforeRemoval, 3);
    EXPECT_EQ(TypeMask(a), 2);
}

}  // namespace
}  // namespace bufftest
