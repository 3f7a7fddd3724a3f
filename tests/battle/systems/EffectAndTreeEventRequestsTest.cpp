/*
 * Feeds effect and tree event requests into the world as entities of their own, ticks, and checks
 * what was played, kept, delivered or dropped. Effect tests call UseEffects first, because the
 * requests need its manager and its bolt template. Looped effects are then found again through the
 * shared table of loop ids, while one-shot effects show only in the manager's list of playing
 * ones. Event tests register callbacks on a fighter's behavior tree and compare what was heard
 * with the requests still waiting.
 */
#include <glm/geometric.hpp>

#include "CombatFixture.h"
#include "battle/view/effects/EffectManager.h"
#include "battle/view/effects/EffectModule.h"
#include "battle/view/effects/EffectPoolManager.h"
#include "battle/view/model/SkinReference.h"
#include "platform/behavior/BehaviorTree.h"
#include "platform/core/ObjectTemplate.h"
#include "platform/core/Prefabs.h"
#include "platform/core/Transform.h"

namespace combattest {
namespace {

class EffectAndTreeEventRequestsTest : public CombatFixture {
protected:
    // A request entity of its own, as a task makes it.
    SendTreeEvent& EventFor(int fighter, const std::string& name, float delay) {
        SendTreeEvent& request = ecs().GetPool<SendTreeEvent>().Add(ecs().NewEntity());
        request.fighter = fighter;
        request.eventName = name;
        request.delayTime = delay;
        return request;
    }
    int Requests() { return ecs().Filter<SendTreeEvent>().End().GetEntitiesCount(); }

    // The battle's effect manager with the sample bolt (it stops at once) as the template tasks hand over.
    void UseEffects() {
        // The template is held by the fixture because bolt is only a raw pointer to a component on
        // its prefab.
        boltTemplate = engine::ObjectTemplate::FromFile(std::string(BG_SOURCE_DIR) + "/content/sample/effects/bolt_01.json");
        bolt = engine::Prefabs::Of(*boltTemplate)->GetComponent<EffectModule>();
        shared().effectManager = std::make_shared<EffectManager>();
        shared().effectManager->Inject({engine::GameObject::Create("WorldEffects")->transform(), {}});
    }
    // A request entity of its own; every request is kept under a loop id so that it can be found.
    template <class Request>
    Request& Play(int player, int loopEffectId) {
        // The request gets its own entity, so one player can have many requests in the same tick.
        // With a loop id of -1 the effect plays once and is not kept for lookup.
        Request& request = ecs().GetPool<Request>().Add(ecs().NewEntity());
        request.effectTemplate = bolt;
        request.playerEntity = player;
        request.playScale = 1.0f;
        request.loopEffectId = loopEffectId;
        return request;
    }
    EffectModule* Kept(int loopEffectId) {
        // Null comes back both for an id that is not in the table and for an entry whose reference
        // is empty.
        const engine::Ref<EffectModule>* kept = shared().loopEffectLookUps.get(loopEffectId);
        return kept != nullptr ? kept->get() : nullptr;
    }
    // Counts one-shot effects too, which Kept cannot find.
    std::size_t Playing() { return shared().effectManager->worldEffectPool().Playing().size(); }

    std::shared_ptr<engine::ObjectTemplate> boltTemplate;
    EffectModule* bolt = nullptr;
};

TEST_F(EffectAndTreeEventRequestsTest, CommonFightersEffectsAreThinnedByTheCrowdCurve) {
    UseEffects();
    const int hero = Fighter(Party::Player, 1000.0f, 100.0f, 0.0f, true);
    const int troop = Fighter();
    const auto projectileOf = [&](int root) {
        const int projectile = ecs().NewEntity();
        shared().TagProjectilePool->Add(projectile);
        // The projectile carries only its tag and the id of its root, so whether its effects are
        // thinned has to be decided by looking at that root.
        shared().FighterSourcePool->Add(projectile).rootSource = root;
        return projectile;
    };
    const int heroShot = projectileOf(hero);
    const int troopShot = projectileOf(troop);
    const int orphanShot = projectileOf(hero);
    // A curve that plays no thinnable effect: 0 at any crowd.
    shared().EffectReduceCharacterNodes = {1};
    shared().EffectReduceProbabilityNodes = {0.0f};
    // Requests 1, 3 and 4 must get through: a hero, a troop that opts out of thinning, and a
    // hero's projectile. Requests 2, 5 and 6 are thinnable and meet a probability of 0, which
    // leaves three playing.
    Play<PlayEffect>(hero, 1);
    Play<PlayEffect>(troop, 2);
    Play<PlayEffect>(troop, 3).ignoreReduce = true;
    Play<PlayEffectWithPosition>(heroShot, 4);
    Play<PlayEffectWithPosition>(troopShot, 5);
    Play<PlayEffect>(-1, 6);  // a player that is gone is thinnable
    Tick();
    EXPECT_NE(Kept(1), nullptr);
    EXPECT_EQ(Kept(2), nullptr);
    EXPECT_NE(Kept(3), nullptr);
    EXPECT_NE(Kept(4), nullptr);
    EXPECT_EQ(Kept(5), nullptr);
    EXPECT_EQ(Kept(6), nullptr);
    EXPECT_EQ(Playing(), 3u);
    // A projectile whose root hero has been removed becomes thinnable.
    ecs().DelEntity(hero);
    Play<PlayEffect>(orphanShot, 7);
    Tick();
    EXPECT_EQ(Kept(7), nullptr);
    EXPECT_EQ(ecs().Filter<PlayEffect>().End().GetEntitiesCount(), 0);

    // At 0.4 about 40% of a troop's effects play, one draw each.
    shared().EffectReduceProbabilityNodes = {0.4f};
    // Effects from the steps above may still be playing, so only the increase is measured.
    const std::size_t before = Playing();
    for (int i = 0; i < 200; ++i) Play<PlayEffect>(troop, -1);
    Tick();
    const std::size_t played = Playing() - before;
    // 200 draws at 0.4 give 80 on average with a deviation of about 7, so the limits lie more than
    // four deviations away. A single draw shared by the whole batch would give 0 or 200 and fail.
    EXPECT_GT(played, 50u);
    EXPECT_LT(played, 110u);
}

TEST_F(EffectAndTreeEventRequestsTest, PlayedEffectsFaceScaleAndLoopedOnesStopByTheirId) {
    UseEffects();
    const int fighter = Fighter();
    FighterView* view = AttachView(fighter);
    // Facing the other way mirrors the x axis of effects that follow the fighter's face.
    view->SetFacing(false);
    engine::Transform* target = engine::GameObject::Create("Target")->transform();
    target->SetPosition({0.0f, 0.0f, 5.0f});
    PlayEffect& faced = Play<PlayEffect>(fighter, 1);
    faced.master = view->transformCached();
    faced.target = target;
    faced.isFaceToTarget = true;
    faced.isFollowFighterFace = true;
    faced.playScale = 2.0f;
    PlayEffectWithPosition& aimed = Play<PlayEffectWithPosition>(fighter, 2);
    // From x = 1 to x = 6 the direction is +x, which the forward check below expects.
    aimed.masterPosition = {1.0f, 0.0f, 0.0f};
    aimed.targetPosition = {6.0f, 0.0f, 0.0f};
    aimed.isFaceToDestination = true;
    aimed.playScale = 0.5f;
    // Without a template the request is consumed and its loop id gets no entry.
    Play<PlayEffect>(fighter, 3).effectTemplate = nullptr;  // nothing to play
    Tick();
    ASSERT_NE(Kept(1), nullptr);
    ASSERT_NE(Kept(2), nullptr);
    EXPECT_EQ(Kept(3), nullptr);
    const glm::vec3 origin = bolt->transform()->localScale();
    // The play scale multiplies the prefab's own scale and the facing flips only x: -2, 2 and 2
    // times the original.
    EXPECT_EQ(Kept(1)->transform()->localScale(), glm::vec3(-2.0f * origin.x, 2.0f * origin.y, 2.0f * origin.z));
    EXPECT_EQ(Kept(2)->transform()->localScale(), 0.5f * origin) << "no view facing asked for";
    // Both vectors have length 1, so a dot product of 1 means that they point the same way.
    EXPECT_NEAR(glm::dot(Kept(1)->transform()->forward(), glm::vec3(0, 0, 1)), 1.0f, 1e-5f);
    EXPECT_NEAR(glm::dot(Kept(2)->transform()->forward(), glm::vec3(1, 0, 0)), 1.0f, 1e-5f);
    EXPECT_EQ(Playing(), 2u);

    // A one-shot effect is never kept; a loop started and stopped in one tree phase stops in that tick.
    Play<PlayEffect>(fighter, -1);
    Play<PlayEffect>(fighter, 4);
    // Id 4 is started by a request of this same tick. Plays have to be handled before stops, or
    // the stop would find nothing and the loop would run on.
    ecs().GetPool<StopEffect>().Add(ecs().NewEntity()).effectId = 4;
    ecs().GetPool<StopEffect>().Add(ecs().NewEntity()).effectId = 1;
    Tick();
    EXPECT_EQ(Kept(4), nullptr);
    EXPECT_EQ(Kept(1), nullptr);
    EXPECT_NE(Kept(2), nullptr);
    // Of all loops only id 2 is left, which also shows that the one-shot effect left no entry
    // under -1.
    EXPECT_EQ(shared().loopEffectLookUps.size(), 1u);
}

TEST_F(EffectAndTreeEventRequestsTest, EffectSkinsFollowTheRootOfAChain) {
    auto gold = engine::ObjectTemplate::FromJson(R"({"name": "hit_gold", "components": [{"type": "Project.BattleModule.EffectModule"}]})");
    auto plain = engine::ObjectTemplate::FromJson(R"({"name": "hit", "components": [{"type": "Project.BattleModule.EffectModule"}]})");
    EffectModule* hitPlain = engine::Prefabs::Of(*plain)->GetComponent<EffectModule>();
    EffectModule* hitGold = engine::Prefabs::Of(*gold)->GetComponent<EffectModule>();
    auto* skins = engine::GameObject::Create("Skins")->AddComponent<SkinReference>();
    // One setting holds the skin key, the source effects and their replacements; here the plain
    // hit is to be replaced by the gold one.
    skins->settings.push_back({"02", {hitPlain->gameObject()}, {hitGold->gameObject()}});

    const int minion = Fighter();
    AttachView(minion);  // its own view shows no skin
    // The model id of the chain's root ends in the setting's key "02". The minion's own view has
    // no such model, so the gold effect can only come from the root.
    shared().FighterSourcePool->Add(minion).rootSourceModelId = "1002_02";
    const int plainFighter = Fighter();
    AttachView(plainFighter);
    // Starts as non-null so that the check after the failed lookup shows the output being reset to
    // null rather than left alone.
    EffectModule* reference = hitPlain;
    EXPECT_TRUE(BattleHelper::TryGetEffectSkinReference(shared(), minion, skins, hitPlain, reference));
    EXPECT_EQ(reference, hitGold);
    EXPECT_FALSE(BattleHelper::TryGetEffectSkinReference(shared(), plainFighter, skins, hitPlain, reference));
    EXPECT_EQ(reference, nullptr);
    // Three more ways to fail follow: no skin table, an effect that is a replacement but not a
    // source, and a fighter without its transform component.
    EXPECT_FALSE(BattleHelper::TryGetEffectSkinReference(shared(), minion, nullptr, hitPlain, reference));
    EXPECT_FALSE(BattleHelper::TryGetEffectSkinReference(shared(), minion, skins, hitGold, reference)) << "not a source";
    shared().FighterTransformPool->Del(minion);
    EXPECT_FALSE(BattleHelper::TryGetEffectSkinReference(shared(), minion, skins, hitPlain, reference));
}

TEST_F(EffectAndTreeEventRequestsTest, TreeEventsArriveOnceTheirDelayHasRunOut) {
    const int fighter = Fighter();
    FighterView* view = AttachListeningView(fighter);
    ListenFor(view, fighter, "now");
    ListenFor(view, fighter, "later");
    EventFor(fighter, "now", 0.0f);
    EventFor(fighter, "later", 0.25f);  // ticks of 0.1 s: the third run
    Tick();
    EXPECT_EQ(heardEvents, (std::vector<std::pair<int, std::string>>{{fighter, "now"}}));
    Tick();
    EXPECT_EQ(heardEvents.size(), 1u);
    Tick();
    // The delay of 0.25 goes to 0.15, 0.05 and then below zero, so the event is heard on the third
    // tick. The first event is not sent again, as its request went with its delivery.
    EXPECT_EQ(heardEvents, (std::vector<std::pair<int, std::string>>{{fighter, "now"}, {fighter, "later"}}));
    EXPECT_EQ(Requests(), 0);
}

TEST_F(EffectAndTreeEventRequestsTest, ArgumentsFollowTheBareEventAndDyingFightersStillHear) {
    const int fighter = Fighter();
    FighterView* view = AttachListeningView(fighter);
    // The tag is added by hand, since a dying fighter is still in the world and must go on
    // receiving events.
    ecs().GetPool<TagDying>().Add(fighter);
    std::vector<std::size_t> argumentCounts;
    std::vector<engine::Value> arguments;
    view->GetBehaviorTree()->RegisterEvent("hit", [&](std::span<const engine::Value> values) {
        argumentCounts.push_back(values.size());
        // A span does not own its values, so they are copied here to be compared after the tick.
        arguments.assign(values.begin(), values.end());
    });
    SendTreeEvent& request = EventFor(fighter, "hit", 0.0f);
    request.eventArg1 = engine::Value(7);
    request.eventArg2 = engine::Value(std::string("two"));
    Tick();
    // One request calls the listener twice: first without arguments, then with both. A listener
    // has to cope with the empty call.
    EXPECT_EQ(argumentCounts, (std::vector<std::size_t>{0, 2}));
    ASSERT_EQ(arguments.size(), 2u);
    EXPECT_EQ(arguments[0], engine::Value(7));
    EXPECT_EQ(arguments[1], engine::Value(std::string("two")));
}

TEST_F(EffectAndTreeEventRequestsTest, EventsForFightersThatAreGoneAreDroppedUnsent) {
    const int fighter = Fighter();
    FighterView* view = AttachListeningView(fighter);
    ListenFor(view, fighter, "late");
    EventFor(fighter, "late", 1.0f);
    EventFor(-1, "nobody", 0.0f);
    const int plain = ecs().NewEntity();
    // The component makes this a living entity that is still no fighter, a different case from the
    // id -1 above.
    ecs().GetPool<AttackInterval>().Add(plain);
    EventFor(plain, "not a fighter", 0.0f);
    Tick();
    // Two requests have invalid receivers and go at once. The one for the living fighter stays,
    // waiting for its delay.
    EXPECT_EQ(Requests(), 1);
    ecs().DelEntity(fighter);
    // The request is dropped although most of its delay of one second is still to run, so the
    // receiver is checked on every tick and not only on delivery.
    Tick();
    EXPECT_EQ(Requests(), 0);
    EXPECT_TRUE(heardEvents.empty());
}

TEST_F(EffectAndTreeEventRequestsTest, AStopForAnIdThatIsNotKeptIsOnlyConsumed) {
    const int request = ecs().NewEntity();
    ecs().GetPool<StopEffect>().Add(request).effectId = 12;
    Tick();
    // The request entity is deleted even though there was nothing to stop; otherwise it would be
    // handled again on each tick.
    EXPECT_FALSE(ecs().IsAlive(request));
    EXPECT_TRUE(shared().loopEffectLookUps.empty());
}

}  // namespace
}  // namespace combattest
