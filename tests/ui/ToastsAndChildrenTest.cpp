/*
 * Drives a real controller through toast groups and through child templates loaded beneath a
 * pushed view. Templates are registered before Start, which turns them into the catalog the
 * controller loads from. A toast group lives as long as the state machine of its lifecycle view:
 * tests send "stop" to finish that machine, then run frames so that the controller can notice and
 * close the group. The child tests push one view and use fixed frame lengths to reach or miss the
 * release delays.
 */
#include <gtest/gtest.h>

#include "tests/ui/UiShellTestSupport.h"

namespace uishelltest {
namespace {

using Project::UIView;
using Ids = std::vector<std::string>;

constexpr const char* A = "UI/Test/A.prefab";
constexpr const char* T = "UI/Test/T.prefab";
constexpr const char* U = "UI/Test/U.prefab";
// "End" has no transitions, so a machine that reaches it is finished; until "stop" arrives it
// waits in "Idle".
constexpr const char* Running = R"([{"name": "Idle", "transitions": [{"event": "stop", "to": "End"}]}, {"name": "End"}])";

class ToastsAndChildrenTest : public UiShellTest {
protected:
    // Views whose machines run until they get "stop".
    void AddRunning(const char* id, std::string extra = {}) {
        ViewSpec v{id};
        v.states = Running;
        v.extraFields = std::move(extra);
        AddView(v);
    }
    // Looks the view up right after the call, which works because unserved templates load inside
    // it. The index follows lifecycle but is kept in range: -1 gives 0, and 3 with two ids gives
    // 1. The list must not be empty, as its size is the divisor.
    UIView* Toast(const Ids& ids, int lifecycle, bool closeOnOpend = true) {
        controller_->ToastView(ids, lifecycle, closeOnOpend);
        return View(ids[static_cast<std::size_t>(std::max(0, lifecycle)) % ids.size()]);
    }
    std::size_t ToastGroups() const {
        std::vector<Project::UIViewController::ViewList> groups;
        controller_->GetAllToastUIViews(&groups);
        return groups.size();
    }
};

TEST_F(ToastsAndChildrenTest, AGroupEndsWhenItsLifecycleMachineFinishes) {
    AddRunning(T, R"("autoReleaseOnPopOrFinish": true, )");
    AddRunning(U);
    Start();
    UIView* t = Toast({T, U}, 0);
    UIView* u = View(U);
    ASSERT_EQ(ToastGroups(), 1u);
    EXPECT_TRUE(t->gameObject()->activeSelf());
    EXPECT_TRUE(u->targetFSM()->enabled());
    Frames(2);
    EXPECT_EQ(ToastGroups(), 1u);
    // Only T gets the event. U's machine is still running, yet U closes too because the group ends
    // as a whole.
    t->targetFSM()->SendEvent("stop");
    Frames(2);
    EXPECT_EQ(ToastGroups(), 0u);
    EXPECT_EQ(View(T), nullptr);  // taken out of the registry
    EXPECT_FALSE(u->gameObject()->activeSelf());
}

TEST_F(ToastsAndChildrenTest, SharedViewsStayOpenWhileTheyStandElsewhere) {
    AddRunning(T);
    AddRunning(U);
    AddRunning(A);
    Start();
    bool pushed = false;
    controller_->PushView({A}, std::nullopt, true, [&] { pushed = true; });
    ASSERT_TRUE(pushed);
    Toast({T, A}, 0);
    Toast({U, T}, 0);
    ASSERT_EQ(ToastGroups(), 2u);
    // T stands in both groups but is the lifecycle view of the first only; the second follows U,
    // so one group remains.
    View(T)->targetFSM()->SendEvent("stop");
    Frames(2);
    EXPECT_EQ(ToastGroups(), 1u);
    EXPECT_TRUE(View(T)->targetFSM()->enabled());  // still in U's group
    EXPECT_TRUE(View(A)->gameObject()->activeSelf());  // on the main stack
}

TEST_F(ToastsAndChildrenTest, ReplacingAGroupWithTheSameLifecycleView) {
    AddRunning(T);
    Start();
    Toast({T}, 0);
    View(T)->targetFSM()->SendEvent("stop");  // finished, but replaced before the toast pass
    // No frame runs between the event and this call, so the old group is still listed and has to
    // be replaced, not joined by a second.
    Toast({T}, 0, true);
    EXPECT_EQ(ToastGroups(), 1u);
    EXPECT_EQ(View(T)->targetFSM()->activeStateName(), "Idle");  // disabled and enabled again
    Frames(2);
    EXPECT_TRUE(View(T)->gameObject()->activeSelf());
    View(T)->targetFSM()->SendEvent("stop");
    Toast({T}, 0, false);  // left open and running
    EXPECT_EQ(View(T)->targetFSM()->activeStateName(), "End");
}

TEST_F(ToastsAndChildrenTest, ALifecycleOutsideTheFoundViewsMakesNoGroup) {
    AddRunning(T);
    Start();
    // With one view the valid index is 0: 1 lies just past the end and -1 before the start.
    for (int lifecycle : {1, -1}) {
        controller_->ToastView({T}, lifecycle, true);
        EXPECT_EQ(ToastGroups(), 0u) << lifecycle;
    }
    EXPECT_FALSE(View(T)->gameObject()->activeSelf());
}

// Children: a view with one timed and one immediate auto-release child, and one that never
// loads.
class ViewChildrenTest : public ToastsAndChildrenTest {
protected:
    void SetUp() override {
        ToastsAndChildrenTest::SetUp();
        // Child templates are catalogued under the plain lower-case id, without the "async" that
        // ViewIds::Address puts into view addresses. UIParent is declared here so that the load
        // can fill it with the owning view's object.
        AddTemplate("ui/test/child.prefab", R"({"name": "Child", "components": [{"type": "ui.RectTransform"},
            {"type": "fsm.StateMachine", "fields": {"variables": [{"name": "UIParent", "kind": "GameObject"}],
             "asset": {"states": [{"name": "Idle", "transitions": [{"event": "ping", "to": "Pinged"}]}, {"name": "Pinged"}]}}}]})");
        AddTemplate("ui/test/other.prefab", R"({"name": "Other", "components": [{"type": "ui.RectTransform"}]})");
    }
    // Registers A with the given children, starts the controller and waits for the push; the
    // caller does the pop through Pop.
    UIView* PushAndPop(const std::string& children, bool served = false) {
        ViewSpec v{A};
        v.children = children;
        AddView(v);
        Start(served);
        bool pushed = false;
        controller_->PushView({A}, std::nullopt, true, [&] { pushed = true; });
        EXPECT_TRUE(RunUntil([&] { return pushed; }));
        return View(A);
    }
    void Pop() {
        controller_->PopView(true);
    }
};

TEST_F(ViewChildrenTest, ChildrenLoadUnderTheViewAndAreReleasedOnTheirTimers) {
    UIView* a = PushAndPop(R"([{"assetId": "UI/Test/Child.prefab", "autoRelease": true, "releaseOnTimer": 0},
                               {"assetId": "UI/Test/Other.prefab", "autoRelease": true, "releaseOnTimer": -1, "activeOnLoaded": false},
                               {"assetId": ""}])");
    ASSERT_TRUE(RunUntil([&] { return a->uiViewChildren[0].UIObject() && a->uiViewChildren[1].UIObject(); }));
    engine::GameObject* child = a->uiViewChildren[0].UIObject();
    EXPECT_EQ(child->transform()->parent(), a->transform());
    EXPECT_TRUE(child->activeSelf());
    EXPECT_FALSE(a->uiViewChildren[1].UIObject()->activeSelf());
    EXPECT_EQ(child->GetComponent<fsm::StateMachine>()->variables().Find("UIParent")->gameObjectValue(), a->gameObject());
    EXPECT_FLOAT_EQ(a->uiViewChildren[0].releaseOnTimer, 1.0f);  // 0 became 1
    EXPECT_FALSE(loading_->activeSelf());

    Pop();
    EXPECT_EQ(a->uiViewChildren[1].UIObject(), nullptr);  // below 0: released when the view closes
    // Five frames of 0.1 s make 0.5 s, short of the 1 s delay; the six below bring it to 1.1 s.
    Frames(5, 0.1f);
    EXPECT_NE(a->uiViewChildren[0].UIObject(), nullptr);
    Frames(6, 0.1f);
    EXPECT_EQ(a->uiViewChildren[0].UIObject(), nullptr);  // after 1 s
}

TEST_F(ViewChildrenTest, ReopeningBeforeTheDelayKeepsTheInstances) {
    UIView* a = PushAndPop(R"([{"assetId": "UI/Test/Child.prefab", "autoRelease": true, "releaseOnTimer": 0.5}])");
    engine::GameObject* child = a->uiViewChildren[0].UIObject();
    ASSERT_NE(child, nullptr);
    Pop();
    Frames(2);
    bool pushed = false;
    controller_->PushView({A}, std::nullopt, true, [&] { pushed = true; });
    ASSERT_TRUE(pushed);
    // With the 0.2 s before the reopening this passes 1.2 s, far beyond the 0.5 s delay, so the
    // child survives only if reopening cancelled its release.
    Frames(10);
    EXPECT_EQ(a->uiViewChildren[0].UIObject(), child);
}

TEST_F(ViewChildrenTest, AFailedChildLoadStillEndsItsBatch) {
    UIView* a = PushAndPop(R"([{"assetId": "UI/Test/Missing.prefab"}, {"assetId": "UI/Test/Other.prefab"}])", true);
    // The missing child never gets an object, so the end of its load shows only in IsLoading
    // turning false.
    ASSERT_TRUE(RunUntil([&] { return a->uiViewChildren[1].UIObject() && !a->uiViewChildren[0].IsLoading(); }));
    EXPECT_FALSE(loading_->activeSelf());
    EXPECT_EQ(a->uiViewChildren[0].UIObject(), nullptr);
}

TEST_F(ViewChildrenTest, ChildrenWithoutTemplatesStartNoLoad) {
    UIView* a = PushAndPop(R"([{"assetId": ""}])");
    EXPECT_FALSE(loading_->activeSelf());
    EXPECT_FALSE(a->uiViewChildren[0].IsLoading());
}

}  // namespace
}  // namespace uishelltest
