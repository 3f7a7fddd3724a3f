/*
 * Checks three ways a fighter comes into the battle from a behavior tree: created from a character
 * id, rebuilt from a death note, or summoned as a minion. Each test builds a one-task tree, runs
 * it and reads the new fighter from the set variable "t", then follows its id into the component
 * pools and its view. Sets often hold an entry before the run, which shows whether the task
 * cleared, extended or left them alone. Death notes are entities too, listed by id in an integer
 * list that several trees can share, so tests also cover ids that no longer mean what they did
 * when listed.
 */
#include "CreationFixture.h"

#include "battle/tasks/creation/SummonMinionTasks.h"

namespace tasktest {
namespace {

class FighterCreationTasksTest : public CreationFixture {
protected:
    // The one entity of the set.
    static int Only(const FighterSet& set) {
        // EXPECT is used because the ASSERT macros return without a value and do not compile in a
        // function returning int. After a wrong count the helper therefore still goes on to
        // First().
        EXPECT_EQ(set.Count(), 1u);
        return set.First();
    }
    // Builds a note with values that differ from those of the test's own fighters, so a rebuilt
    // fighter shows where each came from. It adds no character, party or hero tags; a test that
    // searches for notes has to add them.
    int DeathNote(const std::string& id, Party party) {
        const int e = ecs->NewEntity();
        auto& note = shared->DeathNotePool->Add(e);
        note.id = id;
        note.modelId = id + "_4";
        note.level = 3;
        note.skill_1_Level = note.skill_2_Level = 1;
        note.party = party;
        note.hpAdjust = note.atkAdjust = note.defAdjust = 1.0f;
        // The note holds its dictionary and its list through pointers, so both must be allocated
        // before anything is put in.
        note.additionResistance = IntFloatDictionaryPool::Allocate();
        note.additionResistance->set(1, 0.5f);
        note.propAdd_buffs = StringListPool::Allocate();
        note.propAdd_buffs->push_back("301");
        note.cell = 5;
        note.deathCount = 2;
        note.position = {3.0f, 0.0f, -9.0f};
        note.eulerAngles = {0.0f, 90.0f, 0.0f};
        // Matches the id under which the first resurrect test registers a Statistics entity, which
        // is how the rebuilt fighter finds its way into that entity's Targets.
        note.statisticsId = "team";
        return e;
    }
};

TEST_F(FighterCreationTasksTest, CreateCharacterBuildsPlacesEnablesAndStores) {
    const int self = Character("1001", "1001_4");
    // No increase is given for the resistance type and clearBeforeStore is left out, so the checks
    // below also cover the defaults of both.
    auto* tree = Tree(self, Task("CreateCharacter", R"({"characterId": {"value": "2001"}, "level": {"value": 4},
        "propertyAdditions": ["101", "104", "301"], "additionResistanceType": 3, "partySelection": 3,
        "datumPosition": {"value": [0, 0, -20]}, "datumEulerAngles": {"value": [0, 90, 0]},
        "offset": {"value": [1, 0, 0]}, "setRotation": true, "storeValue": {"name": "t"}})"));
    Stored(tree).Add(self);
    ASSERT_EQ(Run(tree), bt::TaskStatus::Success);
    const int made = Only(Stored(tree));
    ASSERT_NE(made, self) << "clearBeforeStore empties the set first";

    // The new model id joins the requested character with the suffix of the fighter running the
    // tree: "2001" and the "_4" of "1001_4".
    EXPECT_EQ(View(made)->GetCharacterModelId(), "2001_4") << "the own fighter's skin";
    const FighterProperty& p = shared->FighterPropertyPool->Get(made);
    EXPECT_EQ(p.level, 4);
    EXPECT_EQ(p.party, Party::Enemy) << "Opponent of a player fighter";
    EXPECT_FLOAT_EQ(p.propAdd_ExtraHP, 150.0f);
    // The property ids do not all end up in one place: 101 and 104 become numbers in the property
    // fields, while 301 is kept as an id in the buff list.
    EXPECT_EQ(p.propAdd_Skill_01, 1);
    ASSERT_NE(p.propAdd_buffs, nullptr);
    EXPECT_EQ(*p.propAdd_buffs, (StringList{"301"}));
    ASSERT_NE(p.additionResistance->get(3), nullptr) << "a value of 0 still leaves an entry";
    EXPECT_EQ(*p.additionResistance->get(3), 0.0f);
    EXPECT_FALSE(shared->TicketKillCountPool->Has(made));
    EXPECT_FALSE(shared->TagPhantomPool->Has(made));
    // The offset (1, 0, 0) turned 90 degrees about y.
    ExpectNear(Position(made), {0.0f, 0.0f, -21.0f});
    // The turned offset is (0, 0, -1), which takes z from -20 to -21. The same datum angles also
    // become the character's own because setRotation is on.
    ExpectNear(View(made)->transformCached()->eulerAngles(), {0.0f, 90.0f, 0.0f});
    EXPECT_EQ(shared->FighterTransformPool->Get(made).cellIndex, 2 + 4 * 2);
    EXPECT_TRUE(View(made)->behaviorEnabled);

    // Accumulating with clearBeforeStore off, as a phantom.
    Root<CreateCharacter>(tree).clearBeforeStore = false;
    Root<CreateCharacter>(tree).isPhantom.SetValue(true);
    ASSERT_EQ(Run(tree), bt::TaskStatus::Success);
    // The first character stays in the set and the phantom joins it.
    EXPECT_EQ(Stored(tree).Count(), 2u);
}

TEST_F(FighterCreationTasksTest, CreateCharacterSkinAndPartyRules) {
    struct SkinCase {
        const char* own;
        const char* skinId;
        const char* expected;
    };
    // An explicit skin id wins over the suffix of the own fighter's model id. A skin of "1001"
    // adds no suffix, whether it comes from the own model or from the field.
    for (const SkinCase c : {SkinCase{"1001_4", "", "2001_4"}, {"1001", "", "2001"}, {"1001_1001", "", "2001"},
                             {"1001_4", "7", "2001_7"}, {"1001_4", "1001", "2001"}}) {
        // Each case needs a fighter of its own because the skin under test is part of the model id
        // it is made with. The new tree also starts with an empty store.
        const int self = Character("1001", c.own);
        // The first piece is wrapped in std::string because two string literals cannot be joined
        // with +.
        auto* tree = Tree(self, Task("CreateCharacter", std::string(R"({"characterId": {"value": "2001"},
            "skinId": {"value": ")") + c.skinId + R"("}, "storeValue": {"name": "t"}})"));
        ASSERT_EQ(Run(tree), bt::TaskStatus::Success);
        EXPECT_EQ(View(Only(Stored(tree)))->GetCharacterModelId(), c.expected) << c.own << " " << c.skinId;
    }

    struct PartyCase {
        PartySelection selection;
        bool playerTag;
        Party expected;
    };
    const int self = Character("1001", "1001");
    auto* tree = Tree(self, Task("CreateCharacter", R"({"characterId": {"value": "2001"}, "storeValue": {"name": "t"}})"));
    // Player and Enemy ignore the own side, Ally follows it and Opponent reverses it. The cast
    // value 9 is none of these four and must still give a usable party, here Player.
    for (const PartyCase c : {PartyCase{PartySelection::Player, false, Party::Player},
                              {PartySelection::Enemy, true, Party::Enemy},
                              {PartySelection::Ally, true, Party::Player},
                              {PartySelection::Ally, false, Party::Enemy},
                              {PartySelection::Opponent, false, Party::Player},
                              {static_cast<PartySelection>(9), true, Party::Player}}) {
        // The tag is switched only when it differs from what the case needs, so Add and Del are
        // not called for a state already reached. The party field of the fighter stays as it was,
        // which shows that the task reads the side from the tag.
        if (c.playerTag != shared->TagPlayerPartyPool->Has(self)) {
            if (c.playerTag) shared->TagPlayerPartyPool->Add(self);
            else shared->TagPlayerPartyPool->Del(self);
        }
        Root<CreateCharacter>(tree).partySelection = c.selection;
        ASSERT_EQ(Run(tree), bt::TaskStatus::Success);
        EXPECT_EQ(shared->FighterPropertyPool->Get(Only(Stored(tree))).party, c.expected)
            << static_cast<int>(c.selection) << " " << c.playerTag;
    }
}

TEST_F(FighterCreationTasksTest, CreateCharacterOffTheGridAndOnADataError) {
    const int self = Character("1001", "1001");
    auto* tree = Tree(self, Task("CreateCharacter", R"({"characterId": {"value": "2001"},
        "datumPosition": {"value": [0, 0, 60]}, "storeValue": {"name": "t"}})"));
    ASSERT_EQ(Run(tree), bt::TaskStatus::Success);
    // A datum beyond the grid is no error: the run succeeds, but the character stands at (-18, 0,
    // 0) and not at z = 60.
    ExpectNear(Position(Only(Stored(tree))), {-18.0f, 0.0f, 0.0f});

    // Base properties too short for the character: nothing is created and nothing stored.
    listener->baseProperties["2001"] = {1.0f};
    Stored(tree).Clear();
    // Counting all living entities, not just fighters, also catches a half-built character left
    // behind by the failed run.
    const int alive = ecs->GetAliveEntitiesCount();
    EXPECT_EQ(Run(tree), bt::TaskStatus::Failure);
    EXPECT_EQ(ecs->GetAliveEntitiesCount(), alive);
    EXPECT_EQ(Stored(tree).Count(), 0u);
}

TEST_F(FighterCreationTasksTest, ResurrectCharactersRebuildsFromTheNotesAndDeletesThem) {
    const int stats = ecs->NewEntity();
    // The statistics are reachable in two ways, through the pool by entity and through the map by
    // id, and both have to be set up before the run.
    shared->StatisticsPool->Add(stats).statisticsId = "team";
    shared->StatisticsEntityMap.set("team", stats);
    const int self = Character("1001", "1001");
    const int note = DeathNote("1001", Party::Enemy);
    const int destroyed = DeathNote("2001", Party::Enemy);
    ecs->DelEntity(destroyed);
    const int standing = Character("2001", "2001", Party::Enemy, 5.0f, 5.0f);
    auto* tree = Tree(self, Task("ResurrectCharacters", R"({"targetNotes": {"name": "notes"},
        "storeResurrectFighters": {"name": "t"}})"));
    // Just the first entry can be rebuilt. The others are a living fighter without a note, a
    // negative id and the id of a note deleted above; they must be skipped without failing the
    // task.
    auto notes = std::make_shared<std::vector<int32_t>>(std::vector<int32_t>{note, standing, -1, destroyed});
    // The variable shares this vector and does not copy it, so the test sees the task empty it.
    tree->GetVariable<SharedIntListKind>("notes")->Set(notes);
    // A leftover entry, which the default clearBeforeStore has to drop.
    Stored(tree).Add(self);

    ASSERT_EQ(Run(tree), bt::TaskStatus::Success);
    const int e = Only(Stored(tree));
    EXPECT_NE(e, self);
    ExpectNear(Position(e), {3.0f, 0.0f, -9.0f});
    ExpectNear(View(e)->transformCached()->eulerAngles(), {0.0f, 90.0f, 0.0f});
    // The skin comes from the note; the fighter running the tree has none.
    EXPECT_EQ(View(e)->GetCharacterModelId(), "1001_4");
    EXPECT_EQ(shared->FighterValuePool->Get(e).deathCount, 2);
    // The fighter returns with full HP, computed from its rebuilt properties, while the death
    // count is carried over from the note.
    EXPECT_FLOAT_EQ(shared->FighterValuePool->Get(e).currentHP,
                    BattleHelper::GetFighterMaxHP(*shared, e, ValueCombination::All));
    EXPECT_EQ(shared->EditCellPool->Get(e).cell, 5);
    // The note is already gone at this point, so the resistances and buffs have to live on
    // independently of the note entity.
    EXPECT_EQ(*shared->FighterPropertyPool->Get(e).additionResistance->get(1), 0.5f);
    EXPECT_EQ(*shared->FighterPropertyPool->Get(e).propAdd_buffs, (StringList{"301"}));
    EXPECT_EQ(shared->FighterPropertyPool->Get(e).party, Party::Enemy);
    EXPECT_FALSE(shared->TicketKillCountPool->Has(e));
    // The rebuilt fighter is entered once under the note's statistics id.
    EXPECT_EQ(shared->StatisticsPool->Get(stats).Targets, (std::vector<int>{e}));
    EXPECT_TRUE(View(e)->behaviorEnabled);
    // Deleting is the default and happens within the run, with no system phase in between.
    EXPECT_FALSE(ecs->IsAlive(note));
    EXPECT_TRUE(BattleHelper::IsEntityFighterAndAlive(*ecs, standing)) << "no note: never destroyed";
    EXPECT_TRUE(notes->empty());

    // An empty list only clears the store.
    ASSERT_EQ(Run(tree), bt::TaskStatus::Success);
    EXPECT_EQ(Stored(tree).Count(), 0u);
}

TEST_F(FighterCreationTasksTest, ResurrectWithoutDeletingKeepsTheNotesForAnotherRun) {
    const int self = Character("1001", "1001");
    const int a = DeathNote("1001", Party::Player), b = DeathNote("2001", Party::Enemy);
    auto* tree = Tree(self, Task("ResurrectCharacters", R"({"targetNotes": {"name": "notes"},
        "deleteNoteAfterResurrect": {"value": false}, "clearBeforeStore": {"value": false},
        "storeResurrectFighters": {"name": "t"}})"));
    tree->GetVariable<SharedIntListKind>("notes")->Set(std::make_shared<std::vector<int32_t>>(std::vector<int32_t>{a, b}));
    // Each run builds one character from each of the two notes and adds to the set, giving 2 + 2 =
    // 4. The second run works because both the notes and the list of their ids are left in place.
    ASSERT_EQ(Run(tree), bt::TaskStatus::Success);
    ASSERT_EQ(Run(tree), bt::TaskStatus::Success);
    EXPECT_EQ(Stored(tree).Count(), 4u) << "two characters per note";
    EXPECT_TRUE(shared->DeathNotePool->Has(a));
    EXPECT_TRUE(shared->DeathNotePool->Has(b));
}

TEST_F(FighterCreationTasksTest, AListedNoteIdTakenByANewerNoteNamesNothing) {
    const int self = Character("1001", "1001");
    // A note as the death system leaves it: the searches find it by its tags.
    const auto listedNote = [&](const std::string& id) {
        const int e = DeathNote(id, Party::Enemy);
        // The plain helper sets no tags, so without these three the search would not find the
        // note.
        shared->TagCharacterPool->Add(e);
        shared->TagEnemyPartyPool->Add(e);
        shared->TagHeroPool->Add(e);
        return e;
    };
    const int first = listedNote("1001");
    auto* search = Tree(self, Task("SearchDeathCharacterNotes", R"({"searchCharacterOption": 2, "searchPartyOption": 2,
        "storeValue": {"name": "notes"}, "clearBeforeStore": false})"));
    ASSERT_EQ(Run(search), bt::TaskStatus::Success);
    // This is the list itself, not a copy. It is handed to every tree below, so a change made by
    // one task is what the next one reads.
    const auto notes = search->GetVariable<SharedIntListKind>("notes")->Value();
    ASSERT_EQ(*notes, (std::vector<int32_t>{first}));

    // The note goes at the end of a tick; the next death's note takes its id.
    ecs->DelEntity(first);
    const int newer = listedNote("2001");
    // The rest of the test rests on the ECS giving out the freed id again. Old and new note then
    // have the same number, so the tasks must tell them apart by something other than the id.
    ASSERT_EQ(newer, first);

    auto* remove = Tree(self, Task("RemoveDeathNoteAction", R"({"targets": {"name": "notes"}})"));
    remove->GetVariable<SharedIntListKind>("notes")->Set(notes);
    ASSERT_EQ(Run(remove), bt::TaskStatus::Success);
    EXPECT_FALSE(ecs->GetPool<RemoveDeathNote>().Has(newer)) << "the newer note is not the listed one";

    auto* resurrect = Tree(self, Task("ResurrectCharacters", R"({"targetNotes": {"name": "notes"},
        "deleteNoteAfterResurrect": {"value": false}, "storeResurrectFighters": {"name": "t"}})"));
    // Deletion is off in this tree because a deleting run would empty the list, and the next
    // search needs the stale entry still in it.
    resurrect->GetVariable<SharedIntListKind>("notes")->Set(notes);
    ASSERT_EQ(Run(resurrect), bt::TaskStatus::Success);
    EXPECT_EQ(Stored(resurrect).Count(), 0u) << "nobody comes back from the stale id";

    // A new search lists the newer note once, in place of the stale entry; then it counts.
    search = Tree(self, Task("SearchDeathCharacterNotes", R"({"searchCharacterOption": 2, "searchPartyOption": 2,
        "storeValue": {"name": "notes"}, "clearBeforeStore": false})"));
    // The list still holds the stale entry with the same number. A search comparing plain ids
    // would take the newer note for already listed, and one that merely appended would list it
    // twice.
    search->GetVariable<SharedIntListKind>("notes")->Set(notes);
    ASSERT_EQ(Run(search), bt::TaskStatus::Success);
    EXPECT_EQ(*notes, (std::vector<int32_t>{newer}));
    resurrect = Tree(self, Task("ResurrectCharacters", R"({"targetNotes": {"name": "notes"},
        "storeResurrectFighters": {"name": "t"}})"));
    resurrect->GetVariable<SharedIntListKind>("notes")->Set(notes);
    ASSERT_EQ(Run(resurrect), bt::TaskStatus::Success);
    ASSERT_EQ(Stored(resurrect).Count(), 1u);
    // "2001" is the newer note's character; "1001" would mean the deleted note had been used.
    EXPECT_EQ(View(Only(Stored(resurrect)))->GetCharacterId(), "2001");
    EXPECT_FALSE(ecs->IsAlive(newer));
}

class SummonTest : public FighterCreationTasksTest {
protected:
    // Builds on the parent fixture to reuse its Only() helper. The template is set on the finished
    // task because it is a pointer and not a JSON field.
    bt::BehaviorTree* Summon(int self, const std::string& kind, const std::string& fields) {
        auto* tree = Tree(self, Task("SummonMinion" + kind, fields));
        auto& task = dynamic_cast<BaseAction&>(*tree->RootTask());
        // Casting to a reference throws std::bad_cast when the task is of another type, so a wrong
        // kind stops the test here and not later at a null pointer.
        if (kind == "WithPositionWith") dynamic_cast<SummonMinionWithPositionWith&>(task).minionTemplate = Template();
        else dynamic_cast<SummonMinionWithTargetWith&>(task).minionTemplate = Template();
        return tree;
    }
};

TEST_F(SummonTest, AMinionTakesTheSummonersValuesAndStandsAtTheDatum) {
    const int self = Character("1001", "1001_4");
    // Set before the run because the minion takes its resistances from the summoner when it is
    // summoned.
    shared->FighterPropertyPool->Get(self).additionResistance->set(2, 0.3f);
    auto* tree = Summon(self, "WithPositionWith", R"({"characterId": {"value": "2001"},
        "datumPosition": {"value": [2, 0, -10]}, "offset": {"value": [0, 0, 1]}, "storeValue": {"name": "t"}})");
    ASSERT_EQ(Run(tree), bt::TaskStatus::Success);
    const int m = Only(Stored(tree));
    EXPECT_TRUE(shared->TagMinionPool->Has(m));
    EXPECT_EQ(shared->FighterSourcePool->Get(m).source, self);
    EXPECT_EQ(View(m)->GetCharacterModelId(), "2001_4");
    const FighterProperty& p = shared->FighterPropertyPool->Get(m);
    EXPECT_EQ(p.level, 3) << "the summoner's level";
    // One entry, the summoner's own: the task adds nothing to it while the summoner's resistances
    // are in use.
    EXPECT_EQ(p.additionResistance->size(), 1u);
    EXPECT_EQ(*p.additionResistance->get(2), 0.3f);
    ExpectNear(Position(m), {2.0f, 0.0f, -9.0f});
    EXPECT_TRUE(View(m)->behaviorEnabled) << "enabled by the factory";

    // The tree's own values and resistance entry.
    auto& task = Root<SummonMinionWithPositionWith>(tree);
    // Each of these switches turns off one inherited value, and the field set beside it takes
    // over.
    task.addition_resistance_useSummoner.SetValue(false);
    task.minionAdditionResistanceType = 4;
    task.minionAdditionResistanceIncrease.SetValue(0.7f);
    task.useSummonerLevel.SetValue(false);
    task.minionLevel.SetValue(6);
    task.useCustomSkinId.SetValue(true);
    task.skinId.SetValue("9");
    ASSERT_EQ(Run(tree), bt::TaskStatus::Success);
    const int own = Only(Stored(tree));
    const FighterProperty& q = shared->FighterPropertyPool->Get(own);
    EXPECT_EQ(q.level, 6);
    // Still a single entry: the tree's resistance replaces the summoner's entry for type 2 and is
    // not added to it.
    EXPECT_EQ(q.additionResistance->size(), 1u);
    EXPECT_EQ(*q.additionResistance->get(4), 0.7f);
    EXPECT_EQ(View(own)->GetCharacterModelId(), "2001_9");

    // No template, or a summoner that is no live fighter: Failure, nothing stored.
    task.minionTemplate = nullptr;
    EXPECT_EQ(Run(tree), bt::TaskStatus::Failure);
    task.minionTemplate = Template();
    // The target variable was never filled, so there is no summoner once the self option is off.
    task.isTargetSelf.SetValue(false);
    EXPECT_EQ(Run(tree), bt::TaskStatus::Failure) << "empty target";
    // A failing run leaves the earlier minion in the set, although a successful one would have
    // cleared it. The checks for template and summoner must therefore come before the store is
    // emptied.
    EXPECT_EQ(Only(Stored(tree)), own);
}

TEST_F(SummonTest, AMinionOfAMinionTakesSkinAndQualityFromTheSourceAndLevelsFromItsSummoner) {
    const int hero = Character("1001", "1001_4");
    // Hero and minion get different values throughout: skin 4 against 8, quality 5 against 1,
    // level 3 against 9. Each value of the second minion thus names the fighter it came from.
    shared->FighterPropertyPool->Get(hero).extraQuality = 5;
    auto* first = Summon(hero, "WithPositionWith", R"({"characterId": {"value": "2001"}, "storeValue": {"name": "t"},
        "useCustomSkinId": {"value": true}, "skinId": {"value": "8"}})");
    ASSERT_EQ(Run(first), bt::TaskStatus::Success);
    const int minion = Only(Stored(first));
    // Changed after the summoning, so the second summoning has to read the minion's present
    // values.
    shared->FighterPropertyPool->Get(minion).level = 9;
    shared->FighterPropertyPool->Get(minion).extraQuality = 1;

    // The tree belongs to the hero, but with the self option off the fighter in "d" is the
    // summoner.
    auto* second = Summon(hero, "WithPositionWith", R"({"characterId": {"value": "2001"}, "isTargetSelf": {"value": false},
        "target": {"name": "d"}, "storeValue": {"name": "t"}})");
    Stored(second, "d").Add(minion);
    ASSERT_EQ(Run(second), bt::TaskStatus::Success);
    const int grand = Only(Stored(second));
    // The source is the direct summoner and not the hero at the start of the chain, even though
    // skin and quality are taken from one step further up.
    EXPECT_EQ(shared->FighterSourcePool->Get(grand).source, minion);
    EXPECT_EQ(View(grand)->GetCharacterModelId(), "2001_4") << "the skin of the summoning minion's source";
    EXPECT_EQ(shared->FighterPropertyPool->Get(grand).extraQuality, 5);
    EXPECT_EQ(shared->FighterPropertyPool->Get(grand).level, 9);
}

TEST_F(SummonTest, ATargetDatumPlacesByTheDatumsFacing) {
    const int self = Character("1001", "1001");
    const int datum = Character("2001", "2001", Party::Enemy, 4.0f, -10.0f);
    auto* heading = View(datum)->direction.get();
    // Faces the datum along +x, which is 90 degrees about y.
    heading->LookAt(heading->position() + glm::vec3(1.0f, 0.0f, 0.0f));
    auto* tree = Summon(self, "WithTargetWith", R"({"characterId": {"value": "2001"}, "datumTarget": {"name": "d"},
        "offset": {"value": [0, 0, 2]}, "includeDatumRotation": true, "setRotation": true, "storeValue": {"name": "t"}})");
    // Put in to show that a run without a datum ends before clearBeforeStore takes effect.
    Stored(tree).Add(self);
    ASSERT_EQ(Run(tree), bt::TaskStatus::Success) << "no datum: nothing to do";
    EXPECT_EQ(Only(Stored(tree)), self) << "the store is not touched";

    Stored(tree, "d").Add(datum);
    ASSERT_EQ(Run(tree), bt::TaskStatus::Success);
    const int turned = Only(Stored(tree));
    // The offset (0, 0, 2) follows the datum's facing and becomes (2, 0, 0), so x goes from 4 to
    // 6.
    ExpectNear(Position(turned), {6.0f, 0.0f, -10.0f});
    ExpectNear(View(turned)->transformCached()->eulerAngles(), heading->eulerAngles());

    Root<SummonMinionWithTargetWith>(tree).includeDatumRotation = false;
    ASSERT_EQ(Run(tree), bt::TaskStatus::Success);
    // Without the datum's rotation the offset keeps its world axes, and z goes from -10 to -8.
    ExpectNear(Position(Only(Stored(tree))), {4.0f, 0.0f, -8.0f});
}

}  // namespace
}  // namespace tasktest
