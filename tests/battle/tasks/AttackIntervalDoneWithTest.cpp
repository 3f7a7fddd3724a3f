/*
 * Pins down when a fighter counts as ready to attack again, and how a task finds its battle
 * through the variables of its tree. The readiness test loads a one-task tree into a fighter view
 * and calls the task directly, while the binding test drives a probe on a bare tree without a
 * fighter. The entity id is taken over in OnAwake, so a changed variable takes effect only after
 * another call. The loss of the battle world, by contrast, shows at once.
 */
#include "battle/view/fighters/FighterTestSupport.h"

#include "battle/tasks/AttackIntervalDoneWith.h"
#include "battle/tasks/BaseAction.h"
#include "battle/tasks/BaseDecorator.h"

namespace Project::BattleModule::BehaviourTasks {
namespace {

// Exposes the binding of a task for the tests.
class BindingProbe : public AttackIntervalDoneWith {
public:
    using BattleBinding::battleWorld;
    using BattleBinding::entity;
    using BattleBinding::sharedData;
    using BattleBinding::world;
};

// Left empty so that calls on it reach the inherited hooks. Creating one also shows that the base
// has no pure virtual method left.
class BareAction : public BaseAction {};
class BareDecorator : public BaseDecorator {};

// Holds the task of a loaded tree so that tests can call OnUpdate on it without ticking the tree.
class AttackIntervalDoneWithTest : public fvtest::FighterFixture {
protected:
    void SetUp() override {
        FighterFixture::SetUp();
        auto tpl = TreeTemplate("Ready", R"({"variables": [{"name": "other", "kind": "SharedFighter"}],
            "root": {"type": "Project.BattleModule.BehaviourTasks.AttackIntervalDoneWith",
                     "fields": {"isTargetSelf": {"value": false}, "target": {"name": "other"}}}})");
        view = NewView(entity);
        view->LoadAsMinion(engine::Ref<engine::ObjectTemplate>(tpl.get()), nullptr);
        // The search goes by type and can come back empty if the tree did not load as expected, so
        // the test asserts on the pointer before using it.
        task = view->GetBehaviorTree()->FindTask<AttackIntervalDoneWith>();
    }
    // Makes the given fighter the whole target set, or leaves the set empty for -1, and returns
    // the task's answer. The Clear matters because members would pile up over calls, and only the
    // first one is tested.
    bt::TaskStatus Tested(int target) {
        auto other = view->GetBehaviorTree()->GetVariable<SharedFighterKind>("other")->Value();
        other->Multiple().Clear();
        if (target != -1) other->Multiple().Add(target);
        return task->OnUpdate();
    }
    FighterView* view = nullptr;
    AttackIntervalDoneWith* task = nullptr;
    int entity = -1;
};

TEST_F(AttackIntervalDoneWithTest, ReadyWhenTheIntervalHasRunOut) {
    ASSERT_NE(task, nullptr);
    auto& intervals = battle->ecs.GetPool<AttackInterval>();
    const int a = NewFighter(), b = NewFighter();
    struct Case {
        float time;
        bt::TaskStatus result;
    };
    // Zero already counts as run out, and 0.01 does not. NaN fails every comparison, so a check of
    // the form time <= 0 reads it as still running, while the seemingly equal !(time > 0) would
    // read it as ready.
    for (const Case& c : {Case{0.0f, bt::TaskStatus::Success}, Case{-1.0f, bt::TaskStatus::Success},
                          Case{0.01f, bt::TaskStatus::Failure}, Case{std::nanf(""), bt::TaskStatus::Failure}}) {
        // The component is added on the first round only, later rounds overwrite its time.
        if (!intervals.Has(a)) intervals.Add(a);
        intervals.Get(a).time = c.time;
        EXPECT_EQ(Tested(a), c.result) << c.time;
    }
    // Missing interval, no target, a deleted fighter: all read as ready.
    EXPECT_EQ(Tested(b), bt::TaskStatus::Success);
    EXPECT_EQ(Tested(-1), bt::TaskStatus::Success);
    battle->ecs.DelEntity(a);
    EXPECT_EQ(Tested(a), bt::TaskStatus::Success);

    // Only the first member of a target of several is tested.
    const int slow = NewFighter();
    // With 5 seconds left this fighter would fail if it were tested. It stands second behind b,
    // which has no interval, so the answer must still be Success.
    intervals.Add(slow).time = 5.0f;
    auto other = view->GetBehaviorTree()->GetVariable<SharedFighterKind>("other")->Value();
    other->Multiple().Clear();
    other->Multiple().Add(b);
    other->Multiple().Add(slow);
    EXPECT_EQ(task->OnUpdate(), bt::TaskStatus::Success);
}

TEST(BattleBindingTest, SetUpKeepsTheWorldRereadsTheEntityAndRebindsAfterDestruction) {
    auto* tree = engine::GameObject::Create("Tree")->AddComponent<bt::BehaviorTree>();
    tree->SetAsset(bt::BehaviorTreeAsset::FromJson(R"({"variables": [{"name": "entity", "kind": "SharedInt", "value": 3},
        {"name": "world", "kind": "SharedObject"}]})"));
    BindingProbe probe;
    probe.SetOwner(tree);
    EXPECT_EQ(probe.entity, -1);  // never set up
    EXPECT_EQ(probe.world(), nullptr);

    auto* first = engine::GameObject::Create("Battle 1")->AddComponent<fvtest::FakeBattleWorld>();
    tree->GetVariable<bt::ObjectKind>("world")->Set(engine::ObjectToValue(first));
    probe.OnAwake();
    EXPECT_EQ(probe.world(), &first->ecs);
    EXPECT_EQ(probe.sharedData(), &first->shared);
    EXPECT_EQ(probe.entity, 3);

    // Only the id changes, from 3 to 8, while the world variable still names the first battle. The
    // second set-up must pick up the new id and stay with the same world.
    tree->GetVariable<bt::IntKind>("entity")->Set(8);
    probe.OnAwake();
    EXPECT_EQ(probe.world(), &first->ecs);
    EXPECT_EQ(probe.entity, 8);

    // A destroyed battle world reads as none; the next set-up binds the new one.
    engine::Object::DestroyImmediate(first->gameObject());
    // No OnAwake has run since the destruction, so the binding itself has to notice that its world
    // is gone.
    EXPECT_EQ(probe.world(), nullptr);
    EXPECT_EQ(probe.sharedData(), nullptr);
    EXPECT_EQ(probe.OnUpdate(), bt::TaskStatus::Success) << "no cached pool of the gone world is read";
    auto* second = engine::GameObject::Create("Battle 2")->AddComponent<fvtest::FakeBattleWorld>();
    tree->GetVariable<bt::ObjectKind>("world")->Set(engine::ObjectToValue(second));
    probe.OnAwake();
    EXPECT_EQ(probe.world(), &second->ecs);
    EXPECT_EQ(probe.sharedData(), &second->shared);
    // This test has no fixture to clean up after it, so it resets the application itself. The
    // checks above are all EXPECT, so a failed one still gets this far.
    engine::Application::Reset();
}

TEST(BaseTaskTest, DefaultHooksSucceedAndDoNothing) {
    BareAction action;
    action.OnAwake();
    action.OnStart();
    EXPECT_EQ(action.OnUpdate(), bt::TaskStatus::Success);
    action.OnEnd();
    BareDecorator decorator;
    decorator.OnAwake();
    decorator.OnStart();
    EXPECT_EQ(decorator.MaxChildren(), 1);
    // This probe never gets an owner or an OnAwake, so both the id and the readiness answer come
    // from the unbound state.
    BindingProbe unbound;
    EXPECT_EQ(unbound.entity, -1);
    EXPECT_EQ(unbound.OnUpdate(), bt::TaskStatus::Success);  // no battle: reads as ready
}

}  // namespace
}  // namespace Project::BattleModule::BehaviourTasks
