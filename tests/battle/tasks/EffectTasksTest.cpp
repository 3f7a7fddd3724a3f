/*
 * Runs effect tasks in a tree on one fighter and checks the request entities they write, without
 * showing any effect. Play builds the tree, the test fills its target variables, and tree->Tick()
 * makes the tasks write PlayEffect, PlayEffectWithPosition or StopEffect. The tests never run the
 * systems, so requests stay until Clear deletes them. Two pieces of shared state outlive a
 * request: the counter that hands out loop ids and the list of loop ids kept per fighter.
 */
#include "TaskFixture.h"

#include "battle/tasks/effects/EffectTasks.h"
#include "battle/view/effects/EffectModule.h"
#include "battle/view/model/SkinReference.h"
#include "platform/core/GameObject.h"

namespace tasktest {
namespace {

class EffectsSwitch final : public IPlayerConfig {
public:
    // Read through the shared player config, which points at this same object, so a test can flip
    // it at any moment.
    bool on = true;
    std::string GetCurrentLocalizationName() override { return "en"; }
    bool IsPlayBattleEffect() override { return on; }
    bool IsUseIntelligentView() override { return false; }
    bool IsAutoCastAcitveSkill() override { return false; }
};

class EffectTasksTest : public TaskFixture {
protected:
    void SetUp() override {
        TaskFixture::SetUp();
        shared().playerConfig = effects;
        shared().loopEffectUniqueID = 1;  // as a battle start leaves it
        fx = engine::GameObject::Create("Fx")->AddComponent<EffectModule>();
        self = Standing(Party::Player, 0, 0);
        other = Standing(Party::Enemy, 1, 0);
    }
    // A tree whose one task plays fx; the tree's scene object gets skin when given.
    template <class T>
    T* Play(const std::string& name, const std::string& fields, SkinReference** skin = nullptr) {
        FighterView* view = shared().FighterTransformPool->Get(self).view.get();
        const std::string tree = R"({"variables": [{"name": "t", "kind": "SharedFighter"},
            {"name": "to", "kind": "SharedFighter"}, {"name": "id", "kind": "SharedInt"}], "root": )" + Task(name, fields) + "}";
        // The skin reference travels with the behaviour template, as the tasks find it at set-up.
        auto tpl = engine::ObjectTemplate::FromJson(R"({"name": "Fx", "components": [{"type": "bt.BehaviorTree", "fields": {"tree": )" +
                                                    tree + "}}" + (skin ? R"(, {"type": "Project.BattleModule.SkinReference"})" : "") +
                                                    "]}");
        // LoadAsMinion gets a Ref built from the raw pointer, so the shared pointer is kept here
        // to hold the template for the rest of the test.
        keptTemplates.push_back(tpl);
        view->LoadAsMinion(engine::Ref<engine::ObjectTemplate>(tpl.get()), nullptr);
        // The scene object comes from the template just loaded, so this lookup has to follow
        // LoadAsMinion.
        if (skin) *skin = view->GetBehaviorTreeSceneObject()->GetComponent<SkinReference>();
        view->EnableFighterBehaviour();
        this->tree = view->GetBehaviorTree();
        // Lets a test tick the same tree again after its single task has finished.
        this->tree->SetRestartWhenComplete(true);
        T* task = this->tree->FindTask<T>();
        // The JSON names no effect, so the template is set by hand before the first tree tick.
        // Task types without such a member skip this at compile time.
        if constexpr (requires { task->effectTemplate; }) task->effectTemplate = fx;
        return task;
    }
    // Returns ids in ascending order. Entities numbered 4096 or higher would not be seen.
    template <class T>
    std::vector<int> Requests() {
        std::vector<int> out;
        for (int e = 0; e < 4096; ++e)
            if (ecs().IsAlive(e) && ecs().GetPool<T>().Has(e)) out.push_back(e);
        return out;
    }
    template <class T>
    T& Only() {
        const auto found = Requests<T>();
        EXPECT_EQ(found.size(), 1u);
        // With no request, at() throws instead of reading past the end. The result refers into the
        // pool, so tests that call Clear afterwards take a copy first.
        return ecs().GetPool<T>().Get(found.at(0));
    }
    // Needed between two plays, as Only expects a single request. The id counter and the fighters'
    // lists are left alone, so numbering carries on.
    void Clear() {
        for (int e : Requests<PlayEffect>()) ecs().DelEntity(e);
        for (int e : Requests<PlayEffectWithPosition>()) ecs().DelEntity(e);
        for (int e : Requests<StopEffect>()) ecs().DelEntity(e);
    }
    // A fighter without the component and one with a null list both come back as empty.
    std::vector<int> Listed(int fighter) {
        if (!shared().LoopEffectCachesPool->Has(fighter)) return {};
        const IntList* ids = shared().LoopEffectCachesPool->Get(fighter).loopEffectIds;
        return ids ? std::vector<int>(ids->begin(), ids->end()) : std::vector<int>{};
    }
    // The transform that requests are expected to carry as master or target: the view's direction,
    // not its root.
    engine::Transform* Heading(int fighter) { return shared().FighterTransformPool->Get(fighter).view->direction.get(); }

    std::shared_ptr<EffectsSwitch> effects = std::make_shared<EffectsSwitch>();
    EffectModule* fx = nullptr;
    bt::BehaviorTree* tree = nullptr;
    int self = -1;
    int other = -1;
};

TEST_F(EffectTasksTest, LoopEffectsTakeConsecutiveIdsAndBelongToTheTargetWhenTheyNeedOne) {
    Play<PlayLoopEffect>("PlayLoopEffect", R"({"fromTarget": {"name": "t"}, "toTarget": {"name": "to"}, "storeEffectId": {"name": "id"},
        "playScale": {"value": 2}})");
    Fill(Target(tree), {self});
    Fill(Target(tree, "to"), {other});
    tree->Tick();
    EXPECT_EQ(Result(tree), bt::TaskStatus::Success);
    const PlayEffect first = Only<PlayEffect>();
    EXPECT_EQ(first.effectTemplate.get(), fx);
    EXPECT_EQ(first.playerEntity, self);
    EXPECT_EQ(first.master.get(), Heading(self));
    // "to" is filled, yet it stays out of the request while the task does not need a target.
    EXPECT_FALSE(first.target);
    EXPECT_FLOAT_EQ(first.playScale, 2.0f);
    EXPECT_EQ(first.loopEffectId, 1) << "the first id of a battle";
    EXPECT_EQ(tree->GetVariable<bt::IntKind>("id")->Value(), 1);
    Clear();

    // Changed on the live task, so tree and counter continue and the next id is 2.
    tree->FindTask<PlayLoopEffect>()->isNeedToTarget = true;
    tree->Tick();
    const PlayEffect second = Only<PlayEffect>();
    EXPECT_EQ(second.playerEntity, other) << "with a needed target the effect belongs to it";
    EXPECT_EQ(second.master.get(), Heading(self));
    EXPECT_EQ(second.target.get(), Heading(other));
    EXPECT_EQ(second.loopEffectId, 2);
    // Both ids are listed on self, which runs the tree, although the second request belongs to
    // other.
    EXPECT_EQ(Listed(self), (std::vector<int>{1, 2}));
    EXPECT_TRUE(Listed(other).empty());
    Clear();

    // A faced target that is gone: nothing, and no id taken.
    auto* faced = tree->FindTask<PlayLoopEffect>();
    faced->isNeedToTarget = false;
    faced->isFaceToTarget = true;
    ecs().DelEntity(other);
    tree->Tick();
    EXPECT_TRUE(Requests<PlayEffect>().empty());
    // Started at 1 and moved by the two effects above; the refused one leaves it at 3.
    EXPECT_EQ(shared().loopEffectUniqueID, 3);
}

TEST_F(EffectTasksTest, WithoutAnIdVariableTheLoopIsNeitherStoredNorListed) {
    Play<PlayLoopEffect>("PlayLoopEffect", R"({"fromTarget": {"name": "t"}})");
    Fill(Target(tree), {self});
    tree->Tick();
    // An id is still taken from the counter; it is just not kept anywhere for a later stop.
    EXPECT_EQ(Only<PlayEffect>().loopEffectId, 1);
    EXPECT_TRUE(Listed(self).empty());
}

TEST_F(EffectTasksTest, SwitchedOffEffectsWriteNothingButAMissingTemplateStillFails) {
    effects->on = false;
    auto* task = Play<PlayLoopEffect>("PlayLoopEffect", R"({"fromTarget": {"name": "t"}, "storeEffectId": {"name": "id"}})");
    Fill(Target(tree), {self});
    tree->Tick();
    // The tree cannot tell from the status that effects are switched off.
    EXPECT_EQ(Result(tree), bt::TaskStatus::Success);
    EXPECT_TRUE(Requests<PlayEffect>().empty());
    EXPECT_EQ(shared().loopEffectUniqueID, 1) << "the counter does not move";
    // Effects are still off here, so the Failure shows that the template is checked before the
    // switch.
    task->effectTemplate = nullptr;
    tree->Tick();
    EXPECT_EQ(Result(tree), bt::TaskStatus::Failure);

    // The switch silences stop requests as well, even with a valid id given.
    Play<StopLoopEffect>("StopLoopEffect", R"({"effectId": {"value": 4}})");
    tree->Tick();
    EXPECT_TRUE(Requests<StopEffect>().empty());
}

TEST_F(EffectTasksTest, OnceEffectsCarryNoIdPositionEffectsBelongToTheOwnFighterEvenGone) {
    Play<PlayOnceEffect>("PlayOnceEffect", R"({"fromTarget": {"name": "t"}, "toTarget": {"name": "to"}, "isNeedToTarget": true})");
    Fill(Target(tree), {self});
    Fill(Target(tree, "to"), {other});
    tree->Tick();
    const PlayEffect once = Only<PlayEffect>();
    // Differs from the loop task, where a needed target becomes the owner.
    EXPECT_EQ(once.playerEntity, self) << "a one-shot effect stays the source's";
    EXPECT_EQ(once.target.get(), Heading(other));
    EXPECT_EQ(once.loopEffectId, -1);
    EXPECT_EQ(shared().loopEffectUniqueID, 1);
    Clear();

    Play<PlayLoopEffectWithPosition>("PlayLoopEffectWithPosition", R"({"fromPosition": {"value": [1, 0, 2]},
        "destPosition": {"value": [3, 0, 4]}, "isFaceToDestination": true, "storeEffectId": {"name": "id"}})");
    tree->Tick();
    const PlayEffectWithPosition loop = Only<PlayEffectWithPosition>();
    EXPECT_EQ(loop.playerEntity, self);
    EXPECT_EQ(loop.masterPosition, glm::vec3(1, 0, 2));
    EXPECT_EQ(loop.targetPosition, glm::vec3(3, 0, 4));
    EXPECT_TRUE(loop.isFaceToDestination);
    EXPECT_FLOAT_EQ(loop.playScale, 1.0f) << "the default scale";
    // The one-shot before it took no id, so this loop gets the first one.
    EXPECT_EQ(loop.loopEffectId, 1);
    EXPECT_EQ(Listed(self), (std::vector<int>{1}));
    Clear();

    Play<PlayOnceEffectWithPosition>("PlayOnceEffectWithPosition", R"({"fromPosition": {"value": [1, 0, 2]}})");
    // Deleted after Play, which needs self's view to build the tree. The request still names the
    // id the task got at set-up.
    ecs().DelEntity(self);
    tree->Tick();
    EXPECT_EQ(Only<PlayEffectWithPosition>().playerEntity, self);
    EXPECT_EQ(Only<PlayEffectWithPosition>().loopEffectId, -1);
}

TEST_F(EffectTasksTest, StopRequestsTakeTheIdOffEachFightersList) {
    // Ids 5 and 6 are listed by hand, with no loop played. The first Add creates the component and
    // the second puts the id in it.
    shared().LoopEffectCachesPool->Add(self).Add(5);
    shared().LoopEffectCachesPool->Get(self).Add(6);
    Play<StopLoopEffect>("StopLoopEffect", R"({"effectId": {"value": 5}})");
    tree->Tick();
    EXPECT_EQ(Only<StopEffect>().effectId, 5);
    EXPECT_EQ(Listed(self), (std::vector<int>{6}));
    Clear();
    // The same tree stops 5 a second time, now that the list holds just 6.
    tree->Tick();
    EXPECT_EQ(Only<StopEffect>().effectId, 5) << "an id the fighter no longer lists is still stopped";
    Clear();

    Play<StopLoopEffect>("StopLoopEffect", "{}");
    tree->Tick();
    EXPECT_TRUE(Requests<StopEffect>().empty()) << "no id variable, nothing to stop";

    Play<StopLoopEffectWith>("StopLoopEffectWith", R"({"isTargetSelf": {"value": false}, "target": {"name": "t"},
        "effectId": {"value": 6}})");
    // Only self lists 6, but other gets a request too; the list does not decide who is asked.
    Fill(Target(tree), {other, self});
    tree->Tick();
    EXPECT_EQ(Requests<StopEffect>().size(), 2u) << "one request per member";
    EXPECT_TRUE(Listed(self).empty());
}

TEST_F(EffectTasksTest, TheOwnSkinsVariantIsPlayedForEveryAnchor) {
    EffectModule* gold = engine::GameObject::Create("FxGold")->AddComponent<EffectModule>();
    // The tail "02" of this model id is the key of the skin setting below, which pairs fx with
    // gold.
    shared().FighterSourcePool->Add(self).rootSourceModelId = "1001_02";
    SkinReference* skin = nullptr;
    Play<PlayOnceEffect>("PlayOnceEffect", R"({"fromTarget": {"name": "t"}})", &skin);
    // Filled in after Play, because the component exists only once the tree's template is loaded,
    // and before the tick that plays the effect.
    skin->settings.push_back({"02", {engine::Ref<engine::GameObject>(fx->gameObject())},
                              {engine::Ref<engine::GameObject>(gold->gameObject())}});
    // The anchor is other, which is given no skin here. Gold is still played, so the skin of the
    // fighter running the tree decides.
    Fill(Target(tree), {other});
    tree->Tick();
    const PlayEffect played = Only<PlayEffect>();
    EXPECT_EQ(played.effectTemplate.get(), gold);
    EXPECT_EQ(played.playerEntity, other);
}

}  // namespace
}  // namespace tasktest
