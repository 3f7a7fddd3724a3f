/*
 * Drives fighters through whole battle ticks and checks what is left of them after death, a
 * requested removal or a change of sides. Each test first puts its state into the pools (HP, tags,
 * request components), then ticks, then reads pools, views and the listener. A fighter at zero HP
 * gets a dying tag whose counter runs down; when it ends, the note is written and the fighter
 * removed within one tick. Whatever a note is expected to hold must therefore be in place before
 * that tick. The later tests skip dying and enter the same removal through request entities, to
 * see which linked entities and map entries go along.
 */
#include "CombatFixture.h"

#include "platform/core/Transform.h"

namespace combattest {
namespace {

class DeathAndRemovalTest : public CombatFixture {
protected:
    // Notes live on entities of their own, so they are counted through a filter and not looked up
    // by the fighter's id.
    int DeathNoteCount() { return ecs().Filter<DeathNote>().End().GetEntitiesCount(); }
    // Whether the fighter was taken out of the world (its id may be held by a placeholder).
    bool Removed(int fighter) { return !BattleHelper::IsEntityFighterAndAlive(ecs(), fighter); }
};

TEST_F(DeathAndRemovalTest, AFighterDiesAfterItsDelayAndIsRemovedInTheSameTick) {
    // The dying counter starts from this value, so it has to be set before the fighter reaches
    // zero HP.
    shared().updateSeparateCount = 3;
    const int fighter = Fighter();
    // Nine idle ticks put the death on tick 10, which is no multiple of 3. Removal on tick 13 then
    // shows that the delay runs from the death itself: keeps reads 3, 2, 1 on ticks 10 to 12.
    Tick(9);
    SetHP(fighter, 0.0f);
    Tick();  // tick 10
    // Asserted, since the next line reads the component and needs it to be there.
    ASSERT_TRUE(Has<TagDying>(fighter));
    EXPECT_EQ(ecs().GetPool<TagDying>().Get(fighter).keeps, 3);
    Tick();
    EXPECT_EQ(ecs().GetPool<TagDying>().Get(fighter).keeps, 2);
    Tick();
    EXPECT_EQ(ecs().GetPool<TagDying>().Get(fighter).keeps, 1);
    EXPECT_EQ(DeathNoteCount(), 0);
    Tick();  // tick 13
    EXPECT_TRUE(Removed(fighter));
    // The id itself stays in use, held by the Abandon component, while the fighter on it is gone.
    EXPECT_TRUE(Has<Abandon>(fighter));
    EXPECT_EQ(DeathNoteCount(), 1);
    // The removal request made by the death is used up in the same tick, so none is left for the
    // next one.
    EXPECT_EQ(ecs().Filter<RemoveFighter>().End().GetEntitiesCount(), 0);
}

TEST_F(DeathAndRemovalTest, HealingBackEndsTheDyingStateAndAFreshDeathStartsAFreshCount) {
    shared().updateSeparateCount = 3;
    const int fighter = Fighter();
    SetHP(fighter, 0.0f);
    Tick();
    // One tick into the dying state, positive HP is enough for the next tick to take the tag off
    // again.
    SetHP(fighter, 200.0f);
    Tick();
    EXPECT_FALSE(Has<TagDying>(fighter));
    // A value below zero counts as death just as zero does. The counter must read 3 again:
    // continuing the first death would give a smaller number, and the fighter would be gone before
    // the three ticks below are over.
    SetHP(fighter, -5.0f);
    Tick();
    EXPECT_EQ(ecs().GetPool<TagDying>().Get(fighter).keeps, 3);
    Tick(3);
    EXPECT_TRUE(Removed(fighter));
}

TEST_F(DeathAndRemovalTest, TheDeathNoteKeepsWhatIsNeededToBringTheCharacterBack) {
    // The loader drops its callback, so no collection arrives. The model id that the note should
    // carry comes from the explicit append below.
    pool->collectionLoader = [](const std::string&, std::function<void(CharacterCollection*)>) {};
    // The last argument makes the fighter a hero, which the hero tag on the note and the hero kill
    // report further down depend on.
    const int hero = Fighter(Party::Enemy, 1000.0f, 10.0f, 5.0f, true);
    FighterView* view = AttachView(hero);
    view->LoadAsCharacter("hero-7");
    view->AppendCharacterModel("1001", "");
    view->transformCached()->SetPosition({3.0f, 0.0f, 4.0f});
    view->transformCached()->SetEulerAngles({0.0f, 90.0f, 0.0f});
    auto& p = shared().FighterPropertyPool->Get(hero);
    p.level = 7;
    p.extraQuality = 2;
    p.skill_3_Level = 4;
    p.race = Race::shadow;
    p.hpAdjustAdd = 11.0f;
    p.propAdd_Skill_02 = 3;
    p.additionResistance = IntFloatDictionaryPool::Allocate();
    // The larger key goes in first on purpose: the check on the note's first key then shows that
    // insertion order survived and that the entries were not sorted.
    p.additionResistance->set(320, 0.5f);
    p.additionResistance->set(0, 0.25f);
    p.propAdd_buffs = StringListPool::Allocate();
    *p.propAdd_buffs = {"a", "b"};
    // The death in this test is counted as well, so the note has to say 3.
    shared().FighterValuePool->Get(hero).deathCount = 2;
    Monitor(hero).statisticsId = "group";
    const int statistics = ecs().NewEntity();
    // The hero is listed twice, between and after other ids. The expected result, 40, 41, hero,
    // shows that both entries are taken out and a single one is put at the end, while the others
    // keep their order.
    shared().StatisticsPool->Add(statistics).Targets = {40, hero, 41, hero};
    shared().StatisticsEntityMap.set("group", statistics);
    shared().EditCellPool->Add(hero).cell = 5;
    // Without this ticket the death would bring no kill report.
    shared().TicketKillCountPool->Add(hero);

    SetHP(hero, 0.0f);
    // One tick to start dying and one to be removed, as the updateSeparateCount of the fixture is
    // left unchanged here.
    Tick(2);
    // The lookup of the first note entity below needs one to exist, so a wrong count ends the test
    // here.
    ASSERT_EQ(DeathNoteCount(), 1);
    const int entity = ecs().Filter<DeathNote>().End().GetFirstEntity();
    const DeathNote& note = shared().DeathNotePool->Get(entity);
    EXPECT_EQ(note.originalEntity, hero);
    EXPECT_EQ(note.id, "hero-7");
    EXPECT_EQ(note.modelId, "1001");
    EXPECT_EQ(note.level, 7);
    EXPECT_EQ(note.extraQuality, 2);
    EXPECT_EQ(note.skill_3_Level, 4);
    EXPECT_EQ(note.race, Race::shadow);
    EXPECT_EQ(note.party, Party::Enemy);
    EXPECT_FLOAT_EQ(note.hpAdjustAdd, 11.0f);
    EXPECT_EQ(note.propAdd_Skill_02, 3);
    EXPECT_EQ(note.deathCount, 3);
    EXPECT_EQ(note.cell, 5);
    EXPECT_NEAR(note.position.x, 3.0f, 1e-5f);
    EXPECT_NEAR(note.position.z, 4.0f, 1e-5f);
    EXPECT_NEAR(note.eulerAngles.y, 90.0f, 1e-3f);
    ASSERT_NE(note.additionResistance, nullptr);
    EXPECT_EQ(note.additionResistance->size(), 2u);
    EXPECT_EQ(note.additionResistance->begin()->first, 320);
    ASSERT_NE(note.propAdd_buffs, nullptr);
    EXPECT_EQ(*note.propAdd_buffs, (StringList{"a", "b"}));
    EXPECT_EQ(note.statisticsId, "group");
    EXPECT_EQ(shared().StatisticsPool->Get(statistics).Targets, (std::vector<int>{40, 41, hero}));
    // Party and kind are repeated as tags on the note's own entity, so notes can be filtered the
    // way fighters are.
    EXPECT_TRUE(Has<TagEnemyParty>(entity));
    EXPECT_TRUE(Has<TagCharacter>(entity));
    EXPECT_TRUE(Has<TagHero>(entity));
    EXPECT_FALSE(Has<TagTroop>(entity));
    ASSERT_EQ(listener->heroesKilled.size(), 1u);
    // The reported character id is "c" plus the entity number, not the "hero-7" that was given to
    // the view.
    EXPECT_EQ(listener->heroesKilled[0], std::make_pair(hero, std::string("c") + std::to_string(hero)));
    // The character is gone with its view.
    EXPECT_TRUE(Removed(hero));
    EXPECT_FALSE(view->isUsing);
    ASSERT_EQ(battle->cleared.size(), 1u);
}

TEST_F(DeathAndRemovalTest, AnUnknownStatisticsIdAndNoOuterBuffsLeaveTheirFieldsEmpty) {
    const int troop = Fighter();
    // No entry in StatisticsEntityMap has this key, so the note takes an empty id instead of the
    // unknown one.
    Monitor(troop).statisticsId = "unknown";
    SetHP(troop, 0.0f);
    Tick(2);
    const DeathNote& note = shared().DeathNotePool->Get(ecs().Filter<DeathNote>().End().GetFirstEntity());
    EXPECT_EQ(note.statisticsId, "");
    EXPECT_EQ(note.propAdd_buffs, nullptr);
    // The two containers differ when there is nothing to copy: the resistances are an allocated
    // but empty dictionary, the buff list stays null. Readers of a note have to check the list for
    // null.
    ASSERT_NE(note.additionResistance, nullptr);
    EXPECT_TRUE(note.additionResistance->empty());
    // Without an EditCell component the cell is -1, which keeps it apart from a real cell 0.
    EXPECT_EQ(note.cell, -1);
    EXPECT_EQ(note.id, "");
}

TEST_F(DeathAndRemovalTest, OnlyPlainCharactersLeaveANoteAndAKillReport) {
    const int phantom = Fighter();
    shared().TagPhantomPool->Add(phantom);
    const int minion = Fighter();
    shared().TagMinionPool->Add(minion);
    const int projectile = Fighter();
    // Fighter() makes a character, so its tag is swapped for the projectile tag to get the third
    // kind.
    shared().TagCharacterPool->Del(projectile);
    shared().TagProjectilePool->Add(projectile);
    const int quiet = Fighter();
    ecs().GetPool<TagNoDeathNote>().Add(quiet);
    for (const int f : {phantom, minion, projectile, quiet}) {
        // Each of the four holds a ticket, so the empty report list at the end comes from what
        // they are and not from a missing ticket.
        shared().TicketKillCountPool->Add(f);
        SetHP(f, 0.0f);
    }
    Tick(2);
    for (const int f : {phantom, minion, projectile, quiet}) EXPECT_TRUE(Removed(f)) << f;
    EXPECT_EQ(DeathNoteCount(), 0);
    EXPECT_TRUE(listener->troopsKilled.empty());
}

TEST_F(DeathAndRemovalTest, ATicketIsReportedOnceAndAsATroopFirst) {
    const int both = Fighter(Party::Player, 1000.0f, 0.0f, 0.0f, true);
    // A hero that is given the troop tag too fits both reports; the troop one wins and the hero
    // one is left out.
    shared().TagTroopPool->Add(both);
    shared().TicketKillCountPool->Add(both);
    // Adding the consume component by hand triggers the report while the fighter is still alive,
    // which keeps death out of this test.
    shared().ConsumeTicketKillCountPool->Add(both);
    Tick();
    ASSERT_EQ(listener->troopsKilled.size(), 1u);
    EXPECT_TRUE(listener->heroesKilled.empty());
    EXPECT_FALSE(Has<TicketKillCount>(both));
    EXPECT_FALSE(Has<ConsumeTicketKillCount>(both));
    // The ticket is already spent, so a second consume request reports nothing but is still taken
    // off.
    shared().ConsumeTicketKillCountPool->Add(both);
    Tick();
    EXPECT_EQ(listener->troopsKilled.size(), 1u);
    EXPECT_FALSE(Has<ConsumeTicketKillCount>(both));

    // Without a listener the ticket still goes.
    shared().battleWorldListener = nullptr;
    const int troop = Fighter();
    shared().TicketKillCountPool->Add(troop);
    shared().ConsumeTicketKillCountPool->Add(troop);
    Tick();
    EXPECT_FALSE(Has<TicketKillCount>(troop));
}

TEST_F(DeathAndRemovalTest, ADelayedRemovalWaitsForItsTime) {
    const int fighter = Fighter();
    RemovalRequestFor(fighter, 0.25f);
    Tick(2);  // 0.15, then 0.05 left
    EXPECT_FALSE(Removed(fighter));
    // The third step of 0.1 takes the remaining 0.05 below zero, and the removal happens in that
    // same tick.
    Tick();
    EXPECT_TRUE(Removed(fighter));
    // No death note for a removal that a task asked for.
    EXPECT_EQ(DeathNoteCount(), 0);
}

TEST_F(DeathAndRemovalTest, RemovalTakesWhatBelongsToTheFighterAndNothingElse) {
    const int target = Fighter();
    const int other = Fighter(Party::Enemy);
    FighterView* view = AttachView(target);
    BuildSystems();
    auto buff = [&](int master, int sourcer) {
        const int e = ecs().NewEntity();
        auto& header = ecs().GetPool<BuffDataHeader>().Add(e);
        // A master of -2 stands for the buff entity itself, the form used here for a buff on
        // several targets. It cannot be passed in directly, as the id is not known before the
        // entity is made.
        header.master = master == -2 ? e : master;
        header.sourcer = sourcer;
        // The buffs that must survive have the same duration of -1, so if onTarget is gone after
        // the tick, the cause is the removal and not its time running out.
        header.duration = -1.0f;
        return e;
    };
    const int onTarget = buff(target, other);
    const int castOnOther = buff(other, target);
    const int multiTarget = buff(-2, target);
    auto& storage = shared().BuffDataStoragePool->Add(target);
    // The content entity is reached only through this dictionary, and the registration below only
    // through its list. The removal has to walk both containers, or these entities would outlive
    // their fighter.
    storage.storages = StringIntDictionaryPool::Allocate();
    const int content = ecs().NewEntity();
    shared().BuffDataStorageContentPool->Add(content).duration = -1.0f;
    storage.storages->set("x", content);
    auto& registers = ecs().GetPool<RegisterDealHeal>().Add(target);
    registers.registerDataList = IntListPool::Allocate();
    const int registration = ecs().NewEntity();
    ecs().GetPool<RegisterDealHealData>().Add(registration);
    registers.registerDataList->push_back(registration);
    auto projectileTemplate = TreeTemplate("Projectile", R"({"root": {"type": "bt.Sequence"}})");
    const engine::Ref<engine::ObjectTemplate> templateRef(projectileTemplate.get());
    // The two maps mirror each other, entity to template and template to entity, and must be
    // emptied together.
    shared().globalProjectilesEntity.set(target, templateRef);
    shared().globalProjectilesTemplate.set(templateRef, target);
    shared().loopEffectLookUps.set(3, {});
    shared().loopEffectLookUps.set(4, {});
    // Only loop effect 3 is in the target's cache. Effect 4 has an entry in the shared table but
    // does not belong to the target, so it must stay.
    shared().LoopEffectCachesPool->Add(target).Add(3);

    RemovalRequestFor(target, 0.0f, true);
    Tick();
    EXPECT_TRUE(Removed(target));
    EXPECT_FALSE(view->isUsing);
    EXPECT_FALSE(ecs().IsAlive(onTarget));
    // Ownership goes by master, not by sourcer: the target cast this buff, but it sits on another
    // fighter. The buff for several targets is its own master and stays for the same reason.
    EXPECT_TRUE(ecs().IsAlive(castOnOther));
    EXPECT_TRUE(ecs().IsAlive(multiTarget));
    EXPECT_FALSE(ecs().IsAlive(content));
    EXPECT_FALSE(ecs().IsAlive(registration));
    EXPECT_TRUE(shared().globalProjectilesEntity.empty());
    EXPECT_TRUE(shared().globalProjectilesTemplate.empty());
    EXPECT_FALSE(shared().loopEffectLookUps.contains(3));
    EXPECT_TRUE(shared().loopEffectLookUps.contains(4));
    EXPECT_FALSE(Removed(other));
}

TEST_F(DeathAndRemovalTest, ARemovedCharactersIdIsNeverHandedOutAgain) {
    const int character = Fighter();
    // Built by hand from a transform and the minion tag, without the character tag, so that its id
    // is free for reuse after the removal.
    const int minion = ecs().NewEntity();
    shared().FighterTransformPool->Add(minion);
    shared().TagMinionPool->Add(minion);
    const int characterRequest = RemovalRequestFor(character, 0.0f);
    Tick();
    EXPECT_TRUE(Has<Abandon>(character));
    // The request entity is freed after its target, so its id comes back first.
    EXPECT_EQ(ecs().NewEntity(), characterRequest);
    // Had the character's id been freed, it would be the next one handed out here. For the minion
    // below, the same two calls do return the request's id and then the minion's.
    EXPECT_NE(ecs().NewEntity(), character);
    const int minionRequest = RemovalRequestFor(minion, 0.0f);
    Tick();
    EXPECT_EQ(ecs().NewEntity(), minionRequest);
    EXPECT_EQ(ecs().NewEntity(), minion);

    // A request for a fighter already gone is dropped.
    const int late = RemovalRequestFor(character, 0.0f);
    Tick();
    EXPECT_FALSE(ecs().IsAlive(late));
    EXPECT_TRUE(Has<Abandon>(character));
}

TEST_F(DeathAndRemovalTest, ChangingSidesMovesTagsPartyAndView) {
    const int player = Fighter(Party::Player);
    FighterView* playerView = AttachView(player);
    const int sideless = Fighter(Party::Enemy);
    // Its party property still says Enemy, but without a party tag there is no side to switch
    // from.
    shared().TagEnemyPartyPool->Del(sideless);
    FighterView* sidelessView = AttachView(sideless);
    // The view is deliberately put out of step with the property, so that the refresh made by the
    // tick can be seen.
    sidelessView->SetParty(Party::Player);
    shared().ChangePartyPool->Add(player);
    shared().ChangePartyPool->Add(sideless);
    Tick();
    EXPECT_TRUE(Has<TagEnemyParty>(player));
    EXPECT_FALSE(Has<TagPlayerParty>(player));
    EXPECT_EQ(shared().FighterPropertyPool->Get(player).party, Party::Enemy);
    // originalParty keeps the side the fighter started on, however often the current party
    // changes.
    EXPECT_EQ(shared().FighterPropertyPool->Get(player).originalParty, Party::Player);
    EXPECT_EQ(playerView->fighterParty(), Party::Enemy);
    EXPECT_FALSE(Has<ChangeParty>(player));
    // Neither tag: the party stays and the view is told it again.
    EXPECT_EQ(shared().FighterPropertyPool->Get(sideless).party, Party::Enemy);
    EXPECT_EQ(sidelessView->fighterParty(), Party::Enemy);

    // A second request switches back, so the change is a toggle and not a move to a fixed side.
    shared().ChangePartyPool->Add(player);
    Tick();
    EXPECT_TRUE(Has<TagPlayerParty>(player));
    EXPECT_EQ(shared().FighterPropertyPool->Get(player).party, Party::Player);
}

TEST_F(DeathAndRemovalTest, RecordsAndDiscardedNotesGoAtTheirPositions) {
    shared().updateSeparateCount = 3;
    const int record = ecs().NewEntity();
    ecs().GetPool<HealDamage>().Add(record);
    // Counted down once a tick: 3 becomes 2, then 1, and the third tick deletes the record. That
    // is why it is still alive after the second.
    ecs().GetPool<RemoveIntervene>().Add(record).keeps = 3;
    const int note = ecs().NewEntity();
    shared().DeathNotePool->Add(note);
    Tick();
    // Unlike the record, a note has no countdown. It stays until RemoveDeathNote is put on it and
    // goes in the tick after that.
    EXPECT_TRUE(ecs().IsAlive(note));
    ecs().GetPool<RemoveDeathNote>().Add(note);
    Tick();
    EXPECT_FALSE(ecs().IsAlive(note));
    EXPECT_TRUE(ecs().IsAlive(record));
    Tick();
    EXPECT_FALSE(ecs().IsAlive(record));
}

}  // namespace
}  // namespace combattest
