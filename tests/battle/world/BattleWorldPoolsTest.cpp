/*
 * Checks how BattleWorld fills and empties the pools of effect copies and projectiles, so that
 * fighters find them ready. An effect starts as a template document, becomes a prefab through
 * Effect, and is listed by a fighter through View or put into the object references under a key.
 * The prewarm operations register it under its object name and add idle copies, which the tests
 * count with Idle and Registered; release and dispose take them away again. Frame moves the clock
 * for the prewarm that pauses between batches.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "BattleWorldHarness.h"
#include "battle/view/effects/EffectManager.h"
#include "battle/view/effects/EffectModule.h"
#include "battle/view/effects/EffectPoolManager.h"
#include "battle/view/fighters/BattleWorldHUD.h"
#include "platform/core/Debug.h"
#include "platform/core/MainThreadQueue.h"
#include "platform/core/Prefabs.h"
#include "platform/ui/RectTransform.h"

namespace Project::BattleModule {
namespace {

using worldtest::BattleWorldHarness;
using Names = std::vector<std::string>;

class PoolsTest : public BattleWorldHarness {
protected:
    // The order matters: the effect root and the HUD are assigned before SetUpEffects runs, and
    // the manager is fetched after it because none exists earlier. The two templates come last and
    // stay unregistered until a test prewarms or adds them.
    void SetUp() override {
        BattleWorldHarness::SetUp();
        engine::MainThreadQueue::SetMainThread();
        Build();
        world->worldEffectRoot = engine::GameObject::Create("Effects", root->transform())->transform();
        auto* hud = engine::GameObject::Create("HUD", root->transform())->AddComponent<BattleWorldHUD>();
        hud->HUDRoot = engine::GameObject::Create("HUDRoot", hud->transform())->AddComponent<ui::RectTransform>();
        world->battleWorldHUD = hud;
        world->SetUpEffects();
        effects = world->GetEffectManager();
        hit = Effect("hit_01");
        aura = Effect("aura_01");
    }

    // An effect template (the prefab of a template document kept by the test).
    EffectModule* Effect(const std::string& name) {
        auto document = engine::ObjectTemplate::FromJson(R"({"name": ")" + name +
                                                         R"(", "components": [{"type": "Project.BattleModule.EffectModule"}]})");
        // The test keeps the document because callers get a bare pointer to the prefab's
        // component, which does not keep anything alive by itself.
        documents.push_back(document);
        return engine::Prefabs::Of(*document)->GetComponent<EffectModule>();
    }
    // The dependency list may be empty or contain null, and both are handed to the view unchanged.
    FighterView* View(Party party, std::vector<EffectModule*> dependencies = {}) {
        FighterView* view = nullptr;
        AddFighter(party, false, &view);
        std::vector<engine::Ref<EffectModule>> refs(dependencies.begin(), dependencies.end());
        view->OnLoadEffects(std::move(refs));
        return view;
    }
    // Gives 0 both for an empty pool and for a name that never had one, so a test that cares about
    // the difference also asks Registered.
    std::size_t Idle(const std::string& name) const {
        const auto* stack = effects->worldEffectPool().pools.get(name);
        return stack ? stack->size() : 0;
    }
    EffectModule* Registered(const std::string& name) const {
        const auto* found = effects->worldEffectPool().templates.get(name);
        return found ? found->get() : nullptr;
    }
    // Moves the harness clock by the same amount as the frame, so the time a test measures with
    // `now` agrees with what the engine was told has passed.
    void Frame(double seconds) {
        now += seconds;
        engine::Application::RunFrame(static_cast<float>(seconds));
    }

    EffectManager* effects = nullptr;
    EffectModule* hit = nullptr;
    EffectModule* aura = nullptr;
    std::vector<std::shared_ptr<engine::ObjectTemplate>> documents;
    engine::LogCapture log;
};

// Effects by object name, one copy per listing view, the first template of a name kept;
// projectiles by the sum of every view's counts; a second prewarm adds nothing.
TEST_F(PoolsTest, FightersInUsePoolTheirEffectsAndProjectiles) {
    EffectModule* otherHit = Effect("hit_01");  // another template under the same name
    FighterView* archer = View(Party::Player, {hit, aura});
    // The null entry must be passed over; it adds neither a copy nor a template.
    FighterView* mage = View(Party::Player, {otherHit, nullptr});
    View(Party::Enemy, {hit});
    const engine::Ref<engine::ObjectTemplate> arrow(treeTemplate.get());
    engine::OrderedMap<engine::Ref<engine::ObjectTemplate>, int> two, three;
    two.set(arrow, 2);
    three.set(arrow, 3);
    archer->ProjectileDependencies(two);
    mage->ProjectileDependencies(three);

    // Three views list an effect named hit_01 and one lists aura_01, which makes 3 + 1 = 4 copies.
    // The mage's own hit_01 counts towards the number, but the archer's template is the one
    // registered. Projectiles add up to 2 + 3 = 5 for the shared arrow.
    const BattleWorld::PrewarmCount count = world->PrewarmEffectsForAllUsingFighters();
    EXPECT_EQ(effects->GetAllWroldEffectTemplateKeys(), (Names{"hit_01", "aura_01"}));
    EXPECT_EQ(Registered("hit_01"), hit);
    EXPECT_EQ(Idle("hit_01"), 3u);
    EXPECT_EQ(Idle("aura_01"), 1u);
    EXPECT_EQ(pool->unusedBehaviourCount(treeTemplate->name()), 5u);
    EXPECT_EQ(count.effects, 4);
    EXPECT_EQ(count.projectiles, 5);

    // The result reports what this call added and not what the pools hold. The idle copies already
    // cover the need, so both counts are 0.
    const BattleWorld::PrewarmCount again = world->PrewarmEffectsForAllUsingFighters();
    EXPECT_EQ(again.effects, 0);
    EXPECT_EQ(again.projectiles, 0);
    EXPECT_EQ(Idle("hit_01"), 3u);
    EXPECT_EQ(pool->unusedBehaviourCount(treeTemplate->name()), 5u);
}

// Copies as many as the largest party has members; keys without an effect are warned about
// and skipped; without fighters the template is registered and nothing pooled.
TEST_F(PoolsTest, ObjectReferenceEffectsPoolUpToTheLargestParty) {
    references->Add("hit", hit->gameObject());
    references->Add("aura", aura->gameObject());
    // This object exists under its key but carries no EffectModule; it gets the same warning as a
    // key that is absent.
    references->Add("plain", engine::GameObject::Create("Plain"));
    world->PrewarmEffectInObjectReference({"hit"});
    EXPECT_EQ(Registered("hit_01"), hit);
    EXPECT_EQ(Idle("hit_01"), 0u);

    // Two players against three enemies: the larger party decides, so each effect gets 3 copies
    // and not 5.
    View(Party::Player);
    View(Party::Enemy);
    View(Party::Enemy);
    View(Party::Enemy);
    View(Party::Player);
    // The bad keys stand before and between the good ones to show that a failure does not end the
    // loop. hit_01 is already registered from the call without fighters and is now filled up.
    world->PrewarmEffectInObjectReference({"missing", "hit", "plain", "aura"});
    EXPECT_EQ(Idle("hit_01"), 3u);
    EXPECT_EQ(Idle("aura_01"), 3u);
    for (const char* key : {"missing", "plain"})
        EXPECT_TRUE(log.Contains(engine::LogType::Warning, std::string("[BattleWorld] Failed on perwarm effect from object "
                                                                       "reference: key(") + key + ") not found."))
            << key;
    EXPECT_EQ(log.Count(engine::LogType::Warning), 2u);

    world->PrewarmEffectInObjectReference({"hit"});
    EXPECT_EQ(Idle("hit_01"), 3u) << "never more than the party size";
}

// Each key's copies are all made, pauses included, before the next key is looked at.
TEST_F(PoolsTest, AsyncObjectReferencePrewarmFinishesEachKeyBeforeTheNext) {
    references->Add("hit", hit->gameObject());
    references->Add("aura", aura->gameObject());
    // One more than the batch of 20, so each effect needs a second batch and therefore one pause.
    for (int i = 0; i < 21; ++i) View(Party::Player);
    engine::Task<void> task = world->PrewarmEffectInObjectReferenceAsync({"hit", "missing", "aura"});
    EXPECT_EQ(Idle("hit_01"), 20u);  // the first batch at once
    EXPECT_EQ(Registered("aura_01"), nullptr);
    EXPECT_FALSE(task.IsCompleted());
    // Both loops below give up after one second of simulated time, so a task that never finishes
    // fails the checks and does not hang the test.
    const double start = now;
    while (Idle("hit_01") < 21u && now - start < 1.0) Frame(0.01);
    EXPECT_EQ(Idle("hit_01"), 21u);
    // In the very frame that completes hit_01, the missing key has been passed over and the first
    // 20 copies of aura_01 exist. Moving to the next key costs no pause of its own.
    EXPECT_EQ(Idle("aura_01"), 20u);
    while (!task.IsCompleted() && now - start < 1.0) Frame(0.01);
    ASSERT_TRUE(task.IsCompleted());
    EXPECT_FALSE(task.IsFaulted());
    // The two pauses, one for each effect, add up to at least 0.2 s. The small tolerance absorbs
    // the rounding from adding 0.01 repeatedly.
    EXPECT_GE(now - start, 0.2 - 1e-9);
    EXPECT_EQ(Idle("aura_01"), 21u);
    EXPECT_TRUE(log.Contains(engine::LogType::Warning, "key(missing) not found."));
}

TEST_F(PoolsTest, ReleaseKeepsTheEffectsOfFightersInUseAndTheExcludedNames) {
    EffectModule* bolt = Effect("bolt_01");
    EffectModule* smoke = Effect("smoke_01");
    // All four are registered with two idle copies each, so what is missing later was removed by
    // the release.
    for (EffectModule* effect : {hit, aura, bolt, smoke}) {
        effects->AddWorldEffectTemplate(effect->gameObject()->name(), effect);
        effects->PrewarmWorldEffectPool(effect->gameObject()->name(), 2, 2);
    }
    View(Party::Enemy, {aura});
    // aura_01 stays because the enemy lists it and smoke_01 because it is excluded; hit_01 and
    // bolt_01 lose both template and copies. An excluded name that was never registered is
    // harmless, and the survivors keep their order.
    world->ReleaseUnusedEffects({"smoke_01", "never_registered"});
    EXPECT_EQ(effects->GetAllWroldEffectTemplateKeys(), (Names{"aura_01", "smoke_01"}));
    EXPECT_EQ(Idle("hit_01"), 0u);
    EXPECT_EQ(Idle("aura_01"), 2u);
}

TEST_F(PoolsTest, DisposingTheVisualsClearsFightersAndEveryEffect) {
    View(Party::Player, {hit});
    world->PrewarmEffectsForAllUsingFighters();
    // Without this check the zero at the end would also hold if nothing had been pooled in the
    // first place.
    ASSERT_EQ(Idle("hit_01"), 1u);
    world->DisposeCharacterVisualize();
    EXPECT_TRUE(pool->UsingFighters().empty());
    EXPECT_EQ(ecs->GetAliveEntitiesCount(), 0);
    EXPECT_TRUE(effects->GetAllWroldEffectTemplateKeys().empty());
    EXPECT_EQ(Idle("hit_01"), 0u);
}

// Before set-up there is no effect manager: the operations say so, the task fails with it.
TEST(PoolsBeforeSetUpTest, EffectOperationsNeedTheEffectManager) {
    engine::MainThreadQueue::SetMainThread();
    auto* world = engine::GameObject::Create("Battle")->AddComponent<BattleWorld>();
    EXPECT_THROW(world->PrewarmEffectInObjectReference({"hit"}), std::logic_error);
    EXPECT_THROW(world->ReleaseUnusedEffects({}), std::logic_error);
    // The plain operations throw at the call, but the async one returns normally with a task that
    // is already faulted. The exception surfaces when Result is read, so a caller that ignores the
    // task will not notice the failure.
    engine::Task<void> task = world->PrewarmEffectInObjectReferenceAsync({"hit"});
    ASSERT_TRUE(task.IsCompleted());
    EXPECT_TRUE(task.IsFaulted());
    EXPECT_THROW(task.Result(), std::logic_error);
    engine::Application::Reset();
}

}  // namespace
}  // namespace Project::BattleModule
