#include "FighterTestSupport.h"

#include "platform/behavior/SharedVariables.h"
#include "platform/behavior/ParentTask.h"
#include "battle/view/render/Billboard.h"
#include "platform/physics2d/CircleCollider2D.h"
#include "platform/physics2d/Physics2DComponents.h"

namespace fvtest {
namespace {

// Counts its updates, with the tree's "entity" at that time.
class CountHits : public bt::Action {
public:
    static std::vector<int>& Hits() {
        static std::vector<int> hits;
        return hits;
    }
    bt::TaskStatus OnUpdate() override {
        auto entity = Owner()->GetVariable<bt::IntKind>("entity");
        Hits().push_back(entity ? entity->Value() : -2);
        return bt::TaskStatus::Success;
    }
    static void Reflect(engine::TypeBuilder<CountHits>& type) { type.Name("Test.CountHits").Base<bt::Action>(); }
};

// Notes at each set-up whether the tree had its "world" variable by then.
class NoteAwake : public bt::Action {
public:
    static std::vector<bool>& Awakes() {
        static std::vector<bool> awakes;
        return awakes;
    }
    void OnAwake() override { Awakes().push_back(Owner()->GetVariable("world") != nullptr); }
    static void Reflect(engine::TypeBuilder<NoteAwake>& type) { type.Name("Test.NoteAwake").Base<bt::Action>(); }
};

// Runs its child once per tick, for ever (fighter trees never complete: restarts are off).
class Forever : public bt::Decorator {
public:
    bool CanExecute() override { return true; }
    bt::TaskStatus OverrideStatus(bt::TaskStatus) override { return bt::TaskStatus::Running; }
    static void Reflect(engine::TypeBuilder<Forever>& type) { type.Name("Test.Forever").Base<bt::Decorator>(); }
};

constexpr const char* kAttackTree = R"({"variables": [{"name": "hits", "kind": "SharedInt", "value": 0}],
  "root": {"type": "Test.Forever", "children": [{"type": "bt.Sequence", "children": [
    {"type": "bt.HasReceivedEvent", "fields": {"eventName": {"value": "motion_attack"}}},
    {"type": "Test.CountHits"}]}]}})";

class FighterViewPoolTest : public FighterFixture {
protected:
    void SetUp() override {
        FighterFixture::SetUp();
        engine::TypeRegistry::BuiltIn().Register<CountHits>();
        engine::TypeRegistry::BuiltIn().Register<Forever>();
        engine::TypeRegistry::BuiltIn().Register<NoteAwake>();
        CountHits::Hits().clear();
        NoteAwake::Awakes().clear();
        minion = TreeTemplate("Minion", R"({"variables": [{"name": "v", "kind": "SharedInt", "value": 1}]})");
    }
    engine::Ref<engine::ObjectTemplate> MinionRef() const { return engine::Ref<engine::ObjectTemplate>(minion.get()); }
    std::shared_ptr<engine::ObjectTemplate> minion;
};

TEST_F(FighterViewPoolTest, PrewarmAddsAtMostUpToTheMaximum) {
    int entity = -1;
    FighterView* view = NewView(entity);
    view->LoadAsMinion(MinionRef(), nullptr);
    pool->Recycle(view, false);
    ASSERT_EQ(pool->unusedBehaviourCount("Minion"), 1u);
    pool->PrewarmPool(MinionRef(), 5, 3);
    EXPECT_EQ(pool->unusedBehaviourCount("Minion"), 3u);
    pool->PrewarmPool(MinionRef(), 0, 10);
    EXPECT_EQ(pool->unusedBehaviourCount("Minion"), 3u);
    pool->PrewarmPool(MinionRef(), 4, 2);
    EXPECT_EQ(pool->unusedBehaviourCount("Minion"), 3u);
}

// A new behaviour object's tree is set up only once the view has bound it, never while the
// template is being copied.
TEST_F(FighterViewPoolTest, NewBehaviourObjectsTreeDoesNotStartBeforeBinding) {
    auto noted = TreeTemplate("Noted", R"({"root": {"type": "Test.NoteAwake"}})");
    int entity = -1;
    FighterView* view = NewView(entity);
    view->LoadAsMinion(engine::Ref<engine::ObjectTemplate>(noted.get()), nullptr);
    ASSERT_NE(view->GetBehaviorTree(), nullptr);
    EXPECT_EQ(NoteAwake::Awakes(), (std::vector<bool>{true}));
    EXPECT_FALSE(view->GetBehaviorTree()->IsBehaviorEnabled());
}

TEST_F(FighterViewPoolTest, UpdateGroupsTakeEqualSharesAndTheLastTheRest) {
    struct Case {
        int views;
        int groups;
        std::vector<std::size_t> sizes;
    };
    for (const Case& c : {Case{7, 3, {2, 2, 3}}, Case{2, 3, {1, 1, 0}}, Case{4, 0, {0, 0, 0}}, Case{5, 1, {5, 0, 0}}}) {
        pool->RecycleAll();
        for (int i = 0; i < c.views; ++i) pool->Allocate();
        std::vector<FighterViewPool::FighterList> lists(3);
        lists[0].push_back(engine::Ref<FighterView>());  // stale content is emptied
        FighterViewPool::NodeTable nodes;
        pool->SepareteAllUsingFighters(lists, nodes, c.groups);
        std::vector<std::size_t> sizes;
        for (const auto& list : lists) sizes.push_back(list.size());
        EXPECT_EQ(sizes, c.sizes) << c.views << " views, " << c.groups << " groups";
        for (const auto& [view, node] : nodes) EXPECT_EQ(*node, view);
    }
}

TEST_F(FighterViewPoolTest, RecycleReturnsTheViewOnceAndAllocateReusesIt) {
    int entity = -1;
    FighterView* view = NewView(entity);
    EXPECT_TRUE(view->isUsing);
    EXPECT_TRUE(view->pushRigidbody->gameObject()->activeSelf());
    EXPECT_FLOAT_EQ(view->pushRigidbody->body()->mass(), 3.0f);  // the push template's mass
    pool->Recycle(view, false);
    pool->Recycle(view, false);
    EXPECT_FALSE(view->isUsing);
    EXPECT_FALSE(view->gameObject()->activeSelf());
    EXPECT_FALSE(view->pushRigidbody->gameObject()->activeSelf());
    EXPECT_EQ(pool->unusedViewCount(), 1u);
    EXPECT_EQ(battle->cleared, (std::vector<FighterView*>{view}));
    EXPECT_EQ(pool->Allocate(), view);
    EXPECT_TRUE(pool->UsingFighters() == std::vector<FighterView*>{view});

    FighterView* found = nullptr;
    EXPECT_TRUE(pool->TryGetFighterWithHit(view->hitCollider->collider(), found));
    EXPECT_EQ(found, view);
    EXPECT_FALSE(pool->TryGetFighterWithHit(view->pushCollider->collider(), found));
    EXPECT_EQ(found, nullptr);
}

// A new view's push body and colliders are made outside the simulation and join it only
// while the view is in use, with the template's shapes.
TEST_F(FighterViewPoolTest, PushShapesAreSimulatedOnlyWhileTheViewIsInUse) {
    int entity = -1;
    FighterView* view = NewView(entity);
    physics2d::Rigidbody2D* body = view->pushRigidbody->body();
    physics2d::CircleCollider2D* push = view->pushCollider->collider();
    physics2d::CircleCollider2D* hit = view->hitCollider->collider();
    ASSERT_TRUE(body && push && hit);
    EXPECT_TRUE(body->simulated());
    EXPECT_TRUE(push->isActive());
    EXPECT_FALSE(push->isTrigger());
    EXPECT_TRUE(hit->isActive());
    EXPECT_TRUE(hit->isTrigger());
    EXPECT_FLOAT_EQ(body->mass(), 3.0f);
    pool->Recycle(view, false);
    EXPECT_FALSE(body->simulated());
    EXPECT_FALSE(push->isActive());
    EXPECT_FALSE(hit->isActive());
    ASSERT_EQ(pool->Allocate(), view);
    EXPECT_TRUE(body->simulated());
    EXPECT_TRUE(push->isActive());
    EXPECT_TRUE(hit->isActive());
}

// The views in use walk in the order they were taken, through recycling and reuse.
TEST_F(FighterViewPoolTest, ViewsInUseKeepTheOrderTheyWereTakenIn) {
    std::vector<FighterView*> views;
    for (int i = 0; i < 6; ++i) {
        int entity = -1;
        views.push_back(NewView(entity));
    }
    EXPECT_EQ(pool->UsingFighters(), views);
    for (int i : {1, 3, 4}) pool->Recycle(views[static_cast<std::size_t>(i)], false);
    EXPECT_EQ(pool->UsingFighters(), (std::vector<FighterView*>{views[0], views[2], views[5]}));
    pool->Recycle(views[0], false);
    FighterView* again = pool->Allocate();
    EXPECT_EQ(again, views[0]);  // the last recycled comes back first
    EXPECT_EQ(pool->UsingFighters(), (std::vector<FighterView*>{views[2], views[5], views[0]}));
    pool->Recycle(views[2], false);
    pool->Recycle(views[5], false);
    pool->Recycle(views[0], false);
    EXPECT_TRUE(pool->UsingFighters().empty());
}

TEST_F(FighterViewPoolTest, AHiddenModelIsShownForTheNextFighterOfItsPlayer) {
    int entity = -1;
    FighterView* view = NewView(entity);
    view->AppendCharacterModel("1001", "");
    CharacterPlayer* player = view->GetCharacterPlayer();
    ASSERT_NE(player, nullptr);
    view->isModelVisible(false);
    player->Step(0.0f);
    ASSERT_FALSE(player->GetCharacterModel()->gameObject()->activeSelf());
    pool->Recycle(view, false);

    int next = -1;
    FighterView* again = NewView(next);
    again->AppendCharacterModel("1001", "");
    ASSERT_EQ(again->GetCharacterPlayer(), player);  // the pooled player
    EXPECT_TRUE(again->isModelVisible());
    player->Step(0.0f);
    EXPECT_TRUE(player->GetCharacterModel()->gameObject()->activeSelf());
}

TEST_F(FighterViewPoolTest, DeathMotionKeepsThePlayerOutUntilItEnds) {
    int a = -1, b = -1;
    FighterView* first = NewView(a);
    first->AppendCharacterModel("1001", "");
    FighterView* second = NewView(b);
    second->AppendCharacterModel("1001", "");
    CharacterPlayer* dying = first->GetCharacterPlayer();
    CharacterPlayer* finished = second->GetCharacterPlayer();

    pool->Recycle(first, true);
    pool->Recycle(second, true);
    EXPECT_EQ(dying->transformCached()->parent(), characterRoot);
    EXPECT_TRUE(dying->gameObject()->activeSelf());
    EXPECT_EQ(dying->currentMotion(), CharacterMotion::Death);
    EXPECT_EQ(pool->unusedCharacterPlayerCount("1001"), 0u);

    finished->Step(2.0f);  // the death motion (1 s) ends: pooled
    EXPECT_FALSE(finished->gameObject()->activeSelf());
    EXPECT_EQ(pool->unusedCharacterPlayerCount("1001"), 1u);
    EXPECT_TRUE(pool->IsPlayingDeath(dying));

    pool->RecycleAll();  // finishes the rest at once
    EXPECT_FALSE(pool->IsPlayingDeath(dying));
    EXPECT_FALSE(dying->gameObject()->activeSelf());
    EXPECT_EQ(pool->unusedCharacterPlayerCount("1001"), 2u);
}

TEST_F(FighterViewPoolTest, PooledPlayerCallsBackAtOnceNewOneLater) {
    deferModelLoads = true;
    std::vector<CharacterPlayer*> loaded;
    auto note = [&](CharacterPlayer* p) { loaded.push_back(p); };
    CharacterPlayer* fresh = pool->AllocateCharacterPlayer(characterRoot, "1001", "", note);
    EXPECT_TRUE(loaded.empty());
    // A new player is named after its model id and turns with the camera.
    EXPECT_EQ(fresh->gameObject()->name(), "1001");
    EXPECT_NE(fresh->gameObject()->GetComponent<Billboard>(), nullptr);
    ASSERT_EQ(pendingModelLoads.size(), 1u);
    pendingModelLoads[0]();
    EXPECT_EQ(loaded, (std::vector<CharacterPlayer*>{fresh}));

    // Hand it back through a view, then borrow again: the callback comes before the return.
    int entity = -1;
    FighterView* view = NewView(entity);
    view->AppendCharacterModel("1001", "");
    pendingModelLoads[1]();
    CharacterPlayer* viewPlayer = view->GetCharacterPlayer();
    pool->Recycle(view, false);
    loaded.clear();
    CharacterPlayer* again = pool->AllocateCharacterPlayer(characterRoot, "1001", "", note);
    EXPECT_EQ(again, viewPlayer);
    EXPECT_EQ(loaded, (std::vector<CharacterPlayer*>{viewPlayer}));
}

TEST_F(FighterViewPoolTest, LateModelLoadDoesNotReachARecycledView) {
    deferModelLoads = true;
    int entity = -1;
    FighterView* view = NewView(entity);
    view->AppendCharacterModel("1002", "");
    pool->Recycle(view, false);
    FighterView* reused = NewView(entity);
    ASSERT_EQ(reused, view);
    pendingModelLoads.at(0)();  // the old player's model arrives
    EXPECT_EQ(view->pushOffet, glm::vec2(0.0f));
    EXPECT_FLOAT_EQ(view->pushRigidbody->body()->mass(), 3.0f);
}

TEST_F(FighterViewPoolTest, PhysicsSyncSnapsOrReplaysTheMove) {
    int entity = -1;
    FighterView* view = NewView(entity);
    view->transformCached()->SetPosition({2.0f, 0.0f, 3.0f});
    view->isPhysicMoveFlag = true;
    view->addedForceFlag = true;
    pool->SyncFighterToPhysics(false, 5.0f);
    EXPECT_FALSE(view->isPhysicMoveFlag);
    EXPECT_FALSE(view->addedForceFlag);
    EXPECT_EQ(view->pushRigidbody->body()->position(), glm::vec2(2.0f, 3.0f));

    // A pending move is replayed by the step; the result comes back to the view.
    view->isPhysicMoveFlag = true;
    view->physicMoveFrom = {2.0f, 0.0f, 3.0f};
    view->physicMoveTo = {2.5f, 0.0f, 3.0f};
    pool->SyncFighterToPhysics(true, 5.0f);
    EXPECT_TRUE(view->pushRigidbody->body()->hasPendingMove());
    battle->physics.Simulate(0.02f);
    battle->physics.Simulate(0.02f);
    pool->SyncPhysicsToFighter();
    EXPECT_NEAR(view->transformCached()->position().x, 2.5f, 1e-3f);
    EXPECT_NEAR(view->transformCached()->position().z, 3.0f, 1e-3f);

    // Still fast after a force: the force flag stays until a later tick finds it slow.
    view->pushRigidbody->body()->SetVelocity({10.0f, 0.0f});
    view->addedForceFlag = true;
    view->isPhysicMoveFlag = true;
    pool->SyncFighterToPhysics(true, 5.0f);
    EXPECT_TRUE(view->addedForceFlag);
    EXPECT_FALSE(view->pushRigidbody->body()->hasPendingMove());
    view->pushRigidbody->body()->SetVelocity({1.0f, 0.0f});
    view->isPhysicMoveFlag = true;
    pool->SyncFighterToPhysics(true, 5.0f);
    EXPECT_FALSE(view->addedForceFlag);
}

// Both passes around the step in one call: the fighters of the first pass get the step's
// result; a step that may have run scene code makes the last pass look again.
TEST_F(FighterViewPoolTest, SyncAroundAStepPullsTheFightersOfThePushPass) {
    int entity = -1;
    FighterView* a = NewView(entity);
    FighterView* b = NewView(entity);
    auto move = [](FighterView* view, glm::vec3 from) {
        view->transformCached()->SetPosition(from);
        view->isPhysicMoveFlag = true;
        view->physicMoveFrom = from;
        view->physicMoveTo = from + glm::vec3(0.5f, 0.0f, 0.0f);
    };
    move(a, {0.0f, 0.0f, 0.0f});
    move(b, {5.0f, 0.0f, 5.0f});
    int steps = 0;
    pool->SyncAroundPhysicsStep(true, 5.0f, [&] {
        ++steps;
        return battle->physics.Simulate(0.1f);
    });
    EXPECT_EQ(steps, 1);
    EXPECT_NEAR(a->transformCached()->position().x, 0.5f, 1e-3f);
    EXPECT_NEAR(b->transformCached()->position().x, 5.5f, 1e-3f);
    EXPECT_NEAR(b->transformCached()->position().z, 5.0f, 1e-3f);

    // The step takes b out of play and says so: b keeps its place, a still follows its body.
    move(a, {0.5f, 0.0f, 0.0f});
    move(b, {5.5f, 0.0f, 5.0f});
    pool->SyncAroundPhysicsStep(true, 5.0f, [&] {
        battle->physics.Simulate(0.1f);
        b->pushRigidbody->gameObject()->SetActive(false);
        return false;
    });
    EXPECT_NEAR(a->transformCached()->position().x, 1.0f, 1e-3f);
    EXPECT_FLOAT_EQ(b->transformCached()->position().x, 5.5f);
}

// The whole road of one fighter: pooled view, sample model, collection tree, ticks by hand,
// motion events turned into tree events, push body kept in step, back to the pool.
TEST_F(FighterViewPoolTest, CharacterRunsItsTreeOnMotionEventsAndReturnsToThePool) {
    auto ai = TreeTemplate("AI", kAttackTree);
    engine::GameObject* collectionObject = engine::GameObject::Create("Collection");
    auto* collection = collectionObject->AddComponent<CharacterCollection>();
    collection->characterAI = engine::Ref<engine::ObjectTemplate>(ai.get());
    collection->Projectiles = {{MinionRef(), 2}};
    std::vector<std::string> addresses;
    pool->collectionLoader = [&](const std::string& address, std::function<void(CharacterCollection*)> done) {
        addresses.push_back(address);
        done(collection);
    };

    int entity = -1;
    FighterView* view = NewView(entity);
    view->LoadAsCharacter("1001");
    view->AppendCharacterModel("1001", "");
    view->SetCharacterMotionEventListener([view](int, CharacterMotion motion, int index) {
        if (motion == CharacterMotion::Attack) view->SendEventToFighterBehaviour("motion_attack", index);
    });
    ASSERT_NE(view->GetBehaviorTree(), nullptr);
    EXPECT_EQ(view->ProjectileDependencies().size(), 1u);
    EXPECT_EQ(view->GetCharacterModelId(), "1001");
    EXPECT_EQ(view->GetBehaviorTree()->GetVariable<bt::IntKind>("entity")->Value(), entity);
    view->EnableFighterBehaviour();

    const float tick = 0.1f;
    view->transformCached()->SetPosition({0.0f, 0.0f, 0.0f});
    view->SwitchMotion(CharacterMotion::Attack);
    std::vector<int> hitTicks;
    for (int t = 1; t <= 10; ++t) {
        view->UpdateMotionTime(tick);
        view->TickBehaviorTree();
        if (!CountHits::Hits().empty() && hitTicks.empty()) hitTicks.push_back(t);
        // A logical step of 0.1 along x, replayed by physics.
        const glm::vec3 from = view->transformCached()->position();
        const glm::vec3 to = from + glm::vec3(0.1f, 0.0f, 0.0f);
        view->transformCached()->SetPosition(to);
        view->isPhysicMoveFlag = true;
        view->physicMoveFrom = from;
        view->physicMoveTo = to;
        pool->SyncFighterToPhysics(true, 5.0f);
        battle->physics.Simulate(tick);
        pool->SyncPhysicsToFighter();
        view->UpdateSmoothMoveCharacter(1);
        EXPECT_NEAR(view->pushRigidbody->body()->position().x, view->transformCached()->position().x, 1e-4f);
    }
    // The event at 0.4 s fires in tick 4 and the tree sees it in that tick only.
    EXPECT_EQ(hitTicks, (std::vector<int>{4}));
    EXPECT_EQ(CountHits::Hits(), (std::vector<int>{entity}));
    EXPECT_EQ(view->fighterMotion(), CharacterMotion::Idle);  // the attack (0.8 s) ended
    EXPECT_NEAR(view->transformCached()->position().x, 1.0f, 1e-3f);

    pool->Recycle(view, false);
    EXPECT_EQ(pool->unusedCharacterPlayerCount("1001"), 1u);
    EXPECT_EQ(pool->unusedCharacterCount("1001"), 1u);
    EXPECT_EQ(view->GetBehaviorTree(), nullptr);

    // The next character of that id reuses player, behaviour object and tree.
    int next = -1;
    FighterView* again = NewView(next);
    again->LoadAsCharacter("1001");
    EXPECT_EQ(again, view);
    EXPECT_EQ(pool->unusedCharacterCount("1001"), 0u);
    EXPECT_EQ(again->GetBehaviorTree()->GetVariable<bt::IntKind>("entity")->Value(), next);
    EXPECT_EQ(addresses.size(), 2u);
}

}  // namespace
}  // namespace fvtest
