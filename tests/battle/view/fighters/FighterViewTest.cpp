/*
 * Drives a single fighter view by hand and checks its motion clock, event calls, speed factor,
 * facing, smoothing and colliders. ModelView borrows a view, loads a model by id and sets a
 * listener that records into the fixture; a test then switches a motion, steps the clock with
 * UpdateMotionTime and reads what was recorded. The steps are picked around the event times and
 * durations of the model, so a change to either means recounting them. Two tests instead swap or
 * destroy the battle world and ask the view again what it finds.
 */
#include "FighterTestSupport.h"

#include "platform/core/Time.h"

namespace fvtest {
namespace {

// One listener call as it arrived. The order in the list is the order of firing, and index is the
// event's place among the motion's event times.
struct Fired {
    int entity;
    CharacterMotion motion;
    int index;
};

class FighterViewTest : public FighterFixture {
protected:
    // A view in use with sample model `modelId` loaded and a recording motion listener.
    FighterView* ModelView(const std::string& modelId) {
        // Passes the fixture's own entity, so a test can compare it with the id that the listener
        // receives.
        FighterView* view = NewView(entity);
        view->AppendCharacterModel(modelId, "");
        view->SetCharacterMotionEventListener([this](int e, CharacterMotion m, int i) { fired.push_back({e, m, i}); });
        return view;
    }
    // Reduces the calls to their indices, for tests where only the order and number of events
    // matter.
    std::vector<int> FiredIndices() const {
        std::vector<int> out;
        for (const auto& f : fired) out.push_back(f.index);
        return out;
    }
    int entity = -1;
    std::vector<Fired> fired;
};

// The views and the pool reach the shared data through the battle world that owns it.
TEST_F(FighterViewTest, SharedDataGoesWithItsBattleWorld) {
    int entity = -1;
    FighterView* view = NewView(entity);
    EXPECT_EQ(view->GetSharedData(), &battle->shared);
    EXPECT_EQ(pool->GetSharedData(), &battle->shared);
    // The view outlives its world here. Both getters must then answer null instead of handing out
    // the address of data that went with the world.
    engine::Object::DestroyImmediate(battle);
    EXPECT_EQ(view->GetSharedData(), nullptr);
    EXPECT_EQ(pool->GetSharedData(), nullptr);
}

// The view keeps the world it found; naming another object in battleWorld finds that one.
TEST_F(FighterViewTest, BattleWorldFollowsTheObjectItNames) {
    int entity = -1;
    FighterView* view = NewView(entity);
    EXPECT_EQ(view->GetBattleWorld(), battle);
    auto* other = engine::GameObject::Create("Other")->AddComponent<FakeBattleWorld>();
    view->battleWorld = other;
    EXPECT_EQ(view->GetBattleWorld(), other);
    EXPECT_EQ(view->GetSharedData(), &other->shared);
    // A transform whose object carries no battle world gives null; the world found before must not
    // linger as a fallback.
    view->battleWorld = engine::GameObject::Create("NotAWorld")->transform();
    EXPECT_EQ(view->GetBattleWorld(), nullptr);
    // A failed search is not final: naming a real world again finds it.
    view->battleWorld = other;
    EXPECT_EQ(view->GetBattleWorld(), other);
    // battleWorld still names the destroyed object at this point, so a remembered result has to be
    // checked for life before it is returned.
    engine::Object::DestroyImmediate(other->gameObject());
    EXPECT_EQ(view->GetBattleWorld(), nullptr);
    view->battleWorld = nullptr;
    EXPECT_EQ(view->GetBattleWorld(), nullptr);
    view->battleWorld = battle;
    EXPECT_EQ(view->GetBattleWorld(), battle);
}

TEST_F(FighterViewTest, MotionEventsFireAtTheModelsEventTimes) {
    // Sample model 1001: attack lasts 0.8 s with an event at 0.4; skill_02 has events 0.3 and 0.9.
    FighterView* view = ModelView("1001");
    // An attack without a buff has factor 1. A lower bound of 0.1 leaves it there, so the steps
    // below add up as plain seconds: 0.2, 0.4, 0.6, 0.8.
    battle->speedMin = 0.1f;
    view->SwitchMotion(CharacterMotion::Attack);
    view->UpdateMotionTime(0.2f);
    EXPECT_TRUE(fired.empty());
    view->UpdateMotionTime(0.2f);  // reaches 0.4 exactly: fires
    ASSERT_EQ(fired.size(), 1u);
    EXPECT_EQ(fired[0].entity, entity);
    EXPECT_EQ(fired[0].motion, CharacterMotion::Attack);
    EXPECT_EQ(fired[0].index, 0);
    view->UpdateMotionTime(0.2f);  // old clock 0.4: not again
    EXPECT_EQ(fired.size(), 1u);
    EXPECT_EQ(view->fighterMotion(), CharacterMotion::Attack);
    view->UpdateMotionTime(0.2f);  // duration reached: back to Idle
    EXPECT_EQ(view->fighterMotion(), CharacterMotion::Idle);
    // The end of a motion has to reach the player too, or the model would go on showing the attack
    // while the view counts as idle.
    EXPECT_EQ(view->GetCharacterPlayer()->currentMotion(), CharacterMotion::Idle);

    fired.clear();
    view->SwitchMotion(CharacterMotion::Skill_02);
    view->UpdateMotionTime(1.0f);  // both events crossed in one call, in index order
    EXPECT_EQ(FiredIndices(), (std::vector<int>{0, 1}));
}

TEST_F(FighterViewTest, EventAtZeroFiresOnFirstStepAndLoopMotionsNeverEnd) {
    // The model is made in memory under its own id. Attack lasts 0.5 s with events at 0 and 0.25,
    // so a single step of 0.1 can fire only the first and cannot end the motion.
    models["zero"] = engine::ObjectTemplate::FromJson(R"({"name": "zero", "components": [
        {"type": "Project.BattleModule.CharacterModel", "fields": {"modelType": 1,
         "skeletonAnimation": {"ref": "Body", "component": "anim.SkeletonAnimation"},
         "attackEvents": [0.0, 0.25]}}],
      "children": [{"name": "Body", "components": [{"type": "anim.SkeletonAnimation", "fields": {"skeletonData": {
        "name": "z", "skins": ["default"], "animations": {"idle": {"duration": 0.5}, "attack": {"duration": 0.5}}}}}]}]})");
    FighterView* view = ModelView("zero");
    view->SwitchMotion(CharacterMotion::Attack);
    // An event at the old clock normally does not fire again, yet here old clock and event are
    // both 0. The first step after a switch must therefore include its start.
    view->UpdateMotionTime(0.1f);
    EXPECT_EQ(FiredIndices(), (std::vector<int>{0}));
    // Switching to the current motion restarts the clock, so the event at 0 fires again.
    view->SwitchMotion(CharacterMotion::Attack);
    EXPECT_EQ(view->motionTime, 0.0f);
    view->UpdateMotionTime(0.1f);
    EXPECT_EQ(FiredIndices(), (std::vector<int>{0, 0}));

    view->SwitchMotion(CharacterMotion::Idle);
    // Ten seconds is twenty times the idle length of 0.5 s. The motion stays, and the clock keeps
    // the full sum instead of wrapping round.
    view->UpdateMotionTime(10.0f);
    EXPECT_EQ(view->fighterMotion(), CharacterMotion::Idle);
    EXPECT_FLOAT_EQ(view->motionTime, 10.0f);
}

// The recycle clears the listener while that same listener is running. The view has to keep the
// function object alive until the call returns, because tag is read from its captures afterwards;
// 64 characters are used so that the text lives on the heap and a freed capture would show.
TEST_F(FighterViewTest, ListenerThatRecyclesItsViewFinishesItsCall) {
    FighterView* view = ModelView("1001");
    const std::string tag(64, 'r');  // a heap-held capture, read after the recycle
    std::vector<std::string> seen;
    view->SetCharacterMotionEventListener([this, view, tag, &seen](int, CharacterMotion, int i) {
        pool->Recycle(view, false);
        seen.push_back(tag + std::to_string(i));
    });
    view->SwitchMotion(CharacterMotion::Skill_02);
    view->UpdateMotionTime(1.0f);  // both events crossed; the recycle cleared the listener after the first
    EXPECT_EQ(seen, (std::vector<std::string>{tag + "0"}));
}

TEST_F(FighterViewTest, WithoutModelTheClockRunsButNothingFires) {
    FighterView* view = NewView(entity);
    view->SetCharacterMotionEventListener([this](int e, CharacterMotion m, int i) { fired.push_back({e, m, i}); });
    view->SwitchMotion(CharacterMotion::Attack);
    view->UpdateMotionTime(5.0f);
    EXPECT_TRUE(fired.empty());
    // Only a model gives Attack a duration, so after 5 s there is still nothing to end it.
    EXPECT_EQ(view->fighterMotion(), CharacterMotion::Attack);
    EXPECT_GT(view->motionTime, 0.0f);
    EXPECT_EQ(view->GetCharacterModelId(), "");
    float mass = 0;
    EXPECT_FALSE(view->TryGetCharacterModelMass(mass));
    // The call returns false but still writes the fallback mass 1 over the 0 set above.
    EXPECT_EQ(mass, 1.0f);
}

TEST_F(FighterViewTest, AttackSpeedFactorIsClampedWithOrWithoutBuff) {
    FighterView* view = NewView(entity);
    view->SetModuleSpeed(2.0f);
    battle->speedMin = 1.5f;
    EXPECT_FLOAT_EQ(view->getModuleShouldPlaySpeed(), 2.0f);  // not attacking: module speed
    view->SwitchMotion(CharacterMotion::Attack);
    EXPECT_FLOAT_EQ(view->getModuleShouldPlaySpeed(), 3.0f);  // factor 1 raised to 1.5
    auto& buff = battle->ecs.GetPool<BuffIncreaseAttackSpeed>().Add(entity);
    buff.resultIncrease_inner = 2.0f;
    buff.resultIncrease_outer = 1.0f;
    // The expected 4 is module speed 2 times the capped factor 2, not the uncapped factor, which
    // happens to have the same value.
    EXPECT_FLOAT_EQ(view->getModuleShouldPlaySpeed(), 4.0f);  // 4 lowered to max 2
}

TEST_F(FighterViewTest, FacingReachesThePlayerOnlyWhenItChanges) {
    FighterView* view = ModelView("1001");
    CharacterPlayer* player = view->GetCharacterPlayer();
    ASSERT_NE(player, nullptr);
    const bool before = player->IsFacingRight();
    player->SetFacing(!before);  // the player now disagrees with the view
    // Sets the facing that the view already has. If this were passed on, the player would turn
    // back and the next check would fail.
    view->SetFacing(view->fighterFacingRight());
    EXPECT_EQ(player->IsFacingRight(), !before);
    view->SetFacing(!view->fighterFacingRight());
    EXPECT_EQ(player->IsFacingRight(), view->fighterFacingRight());
}

// With three steps the view keeps 2/3, then 1/3, then none of what is left: 3 becomes 2, then 2/3,
// then 0. The last step of a tick thus lands exactly on the view, and the share depends on how
// many steps have already run.
TEST_F(FighterViewTest, SmoothMoveDecaysOverTheStepsOfATick) {
    FighterView* view = ModelView("1001");
    engine::Transform* model = view->GetCharacterPlayer()->transformCached();
    view->SmoothMoveCharacter({3.0f, 0.0f, 0.0f});
    view->UpdateSmoothMoveCharacter(3);
    EXPECT_NEAR(model->localPosition().x, 2.0f, 1e-5f);
    view->UpdateSmoothMoveCharacter(3);
    EXPECT_NEAR(model->localPosition().x, 2.0f / 3.0f, 1e-5f);
    view->UpdateSmoothMoveCharacter(3);
    EXPECT_NEAR(model->localPosition().x, 0.0f, 1e-6f);

    view->SmoothMoveCharacter({0.0f, 0.0f, 5.0f});
    // A tick with no steps drops the whole offset at once.
    view->UpdateSmoothMoveCharacter(0);
    EXPECT_NEAR(model->localPosition().z, 0.0f, 1e-6f);
}

TEST_F(FighterViewTest, CollidersStayOffAndFollowTheModel) {
    FighterView* view = ModelView("1001");
    view->EnablePushCollider(true);
    view->EnableHitCollider(true);
    // Asking for both colliders leaves them disabled.
    EXPECT_FALSE(view->pushCollider->collider()->enabled());
    EXPECT_FALSE(view->hitCollider->collider()->enabled());
    // The model's push values reach the body (1001: radius 0.5, mass 1).
    EXPECT_FLOAT_EQ(view->pushCollider->collider()->radius(), 0.5f);
    EXPECT_FLOAT_EQ(view->hitCollider->collider()->radius(), 0.5f);
    // A view without a model carries the push template's mass of 3, so reading 1 proves that the
    // model's value replaced it.
    EXPECT_FLOAT_EQ(view->pushRigidbody->body()->mass(), 1.0f);
    // The push body follows the view's active state.
    view->gameObject()->SetActive(false);
    // The push body sits on a game object of its own, so the view must pass its active state on;
    // otherwise a hidden fighter would still be simulated.
    EXPECT_FALSE(view->pushRigidbody->gameObject()->activeSelf());
    EXPECT_FALSE(view->pushRigidbody->body()->simulated());
}

}  // namespace
}  // namespace fvtest
