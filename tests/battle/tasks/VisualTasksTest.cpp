/*
 * Ticks tasks that change how fighters look or sound and checks the effect on the target's view,
 * on the model player behind it or on the sound hook. The trees run on self, while the visual
 * tasks act on the fighters filled into the variable "t". A view has a player only after a model
 * was appended, so tests that need one create their target with Shown and the others with
 * Standing.
 */
#include "TaskFixture.h"

#include "battle/tasks/visual/VisualTasks.h"
#include "battle/view/model/CharacterPlayer.h"
#include "foundation/UIShellHooks.h"
#include "platform/assets/AudioClip.h"

namespace tasktest {
namespace {

class VisualTasksTest : public TaskFixture {
protected:
    // The hook is global and outlives a test. The sound test installs a lambda that refers to its
    // local variables, so a hook left in place would write to a destroyed vector at the next
    // sound.
    void TearDown() override {
        UIShellHooks::SetPlayFX(nullptr);
        TaskFixture::TearDown();
    }
    FighterView* View(int fighter) { return shared().FighterTransformPool->Get(fighter).view.get(); }
    // A fighter whose view shows the sample model 1001.
    int Shown(float x) {
        const int e = Standing(Party::Enemy, x, 0);
        View(e)->AppendCharacterModel("1001", "");
        return e;
    }
    CharacterPlayer* Player(int fighter) { return View(fighter)->GetCharacterPlayer(); }
};

// Mask 0 hides nothing, 1 the model, 3 the model and the HP bar. The cases share one fighter
// without a reset, which works because each hides at least as much as the one before.
TEST_F(VisualTasksTest, VisualizeMaskPicksModelAndHPBarOfLiveMembersOnly) {
    const int self = Standing(Party::Player, 0, 0);
    const int a = Shown(1), dead = Shown(2);
    // Fetched before the deletion, because View goes through the fighter's pool entry.
    FighterView* deadView = View(dead);
    ecs().DelEntity(dead);
    struct Case {
        int mask;
        bool modelVisible;
        bool hpBarVisible;
    };
    for (const Case c : {Case{0, true, true}, Case{1, false, true}, Case{3, false, false}}) {
        auto* tree = Tree(self, Task("SetCharacterVisualize", R"({"target": {"name": "t"}, "visualMask": )" + std::to_string(c.mask) +
                                                                  R"(, "isVisible": {"value": false}})"),
                          kTargetVariable);
        Fill(Target(tree), {a, dead});
        tree->Tick();
        EXPECT_EQ(Result(tree), bt::TaskStatus::Success);
        EXPECT_EQ(Player(a)->IsVisible(), c.modelVisible) << c.mask;
        EXPECT_EQ(View(a)->isHPBarVisible(), c.hpBarVisible) << c.mask;
        EXPECT_TRUE(deadView->isModelVisible());
        EXPECT_TRUE(deadView->isHPBarVisible());
    }
    EXPECT_TRUE(View(self)->isHPBarVisible()) << "the own fighter is not a member";

    // The last mask case left the model hidden and this task names no isVisible value, so a
    // visible model shows that the default is true.
    auto* show = Tree(self, Task("SetCharacterModelVisible", R"({"target": {"name": "t"}})"), kTargetVariable);
    Fill(Target(show), {a});
    show->Tick();
    EXPECT_TRUE(Player(a)->IsVisible()) << "visible by default";
}

TEST_F(VisualTasksTest, AViewWithoutAModelKeepsOnlyItsHPBarFlag) {
    const int self = Standing(Party::Player, 0, 0);
    const int bare = Standing(Party::Enemy, 1, 0);
    auto* hide = Tree(self, Task("SetCharacterModelVisible", R"({"target": {"name": "t"}, "isVisible": {"value": false}})"),
                      kTargetVariable);
    Fill(Target(hide), {bare});
    hide->Tick();
    EXPECT_EQ(Result(hide), bt::TaskStatus::Success);
    EXPECT_EQ(View(bare)->GetCharacterPlayer(), nullptr);
    // Mask 3 asks for both parts. The missing model does not keep the HP bar flag, which belongs
    // to the view, from changing.
    auto* bar = Tree(self, Task("SetCharacterVisualize", R"({"target": {"name": "t"}, "visualMask": 3, "isVisible": {"value": false}})"),
                     kTargetVariable);
    Fill(Target(bar), {bare});
    bar->Tick();
    EXPECT_FALSE(View(bare)->isHPBarVisible());
}

TEST_F(VisualTasksTest, StateSwitchReachesThePlayer) {
    const int self = Standing(Party::Player, 0, 0);
    const int a = Shown(1);
    auto* tree = Tree(self, Task("SetCharacterModelStateEnabled", R"({"target": {"name": "t"}, "stateName": {"value": "armor"},
        "enabled": {"value": true}})"), kTargetVariable);
    Fill(Target(tree), {a});
    tree->Tick();
    EXPECT_EQ(Result(tree), bt::TaskStatus::Success);
    EXPECT_TRUE(Player(a)->IsStateEnabled("armor"));
}

TEST_F(VisualTasksTest, SoundPlaysThroughTheShellsAudioWhenThereIsOne) {
    const int self = Standing(Party::Player, 0, 0);
    auto* tree = Tree(self, Task("PlayOnceSound"));
    auto clip = std::make_shared<assets::AudioClip>("hit", 0.5f);
    tree->FindTask<PlayOnceSound>()->fxClip = clip;
    tree->Tick();
    EXPECT_EQ(Result(tree), bt::TaskStatus::Success) << "no audio front end: silence";

    std::vector<assets::AudioClip*> played;
    UIShellHooks::SetPlayFX([&](const std::shared_ptr<assets::AudioClip>& c) { played.push_back(c.get()); });
    // The tree restarts, so this tick runs the task a second time. One entry in played means that
    // the silent first run was not kept back and played later.
    tree->Tick();
    EXPECT_EQ(played, (std::vector<assets::AudioClip*>{clip.get()}));
}

}  // namespace
}  // namespace tasktest
