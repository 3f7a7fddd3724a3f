/*
 * Exercises the controller's view stack: pushing, hiding, popping, replacing, flushing, drawing
 * order, references between views and release. Tests register view templates, start the controller
 * and issue commands, whose callbacks set flags or counters that show whether a command was
 * carried out or dropped. Commands are queued behind one that is still loading, so some tests
 * issue several and check that a failed or flushed one leaves the controller idle. Passing false
 * for completeImmediately holds a transition open until CompleteView, and closed objects are
 * checked after a further frame.
 */
#include <gtest/gtest.h>

#include "platform/render/SortingGroup.h"
#include "platform/ui/Canvas.h"
#include "tests/ui/UiShellTestSupport.h"
#include "ui/ViewIds.h"

namespace uishelltest {
namespace {

using Project::UIView;
using Project::UIViewController;
using Ids = std::vector<std::string>;

constexpr const char* A = "UI/Test/A.prefab";
constexpr const char* B = "UI/Test/B.prefab";
constexpr const char* C = "UI/Test/C.prefab";

class UIViewControllerTest : public UiShellTest {
protected:
    UIViewController* StartWith(std::vector<ViewSpec> views) {
        // Templates have to be added before Start, which writes the catalog once from what has
        // been collected.
        for (const auto& v : views) AddView(v);
        return Start();
    }
    // Pushes and runs frames until the push has been made; false when it never was.
    bool Push(const Ids& ids, std::optional<Ids> hide = std::nullopt, bool completeImmediately = true) {
        bool done = false;
        controller_->PushView(ids, hide, completeImmediately, [&] { done = true; });
        // A dropped push never calls back, so a false result costs the full 3000 frames of
        // RunUntil, each with a sleep of 1 ms.
        return RunUntil([&] { return done; });
    }
};

// Address lower-cases the id and turns "ui/" into "uiasync/", even where it ends a longer folder
// name, as in "GUI/". UIName is the part after the last slash without its extensions:
// "a/b.prefab.prefab" gives "b".
TEST(ViewIdsTest, AddressesAndNames) {
    EXPECT_EQ(Project::ViewIds::Address("UI/Lobby/Main.prefab"), "uiasync/lobby/main.prefab");
    EXPECT_EQ(Project::ViewIds::Address("x/GUI/a.prefab"), "x/guiasync/a.prefab");
    const std::pair<const char*, const char*> names[] = {
        {"ui/shop/ShopMain.prefab", "ShopMain"}, {"NoSlash.prefab", ""}, {"a/b.prefab.prefab", "b"}, {"a/", ""}};
    for (const auto& [id, name] : names) {
        UIView view;
        view.assetId = id;
        EXPECT_EQ(view.UIName(), name) << id;
    }
}

TEST_F(UIViewControllerTest, PushLoadsOpensAndCompleteEndsTheTransition) {
    StartWith({{A}});
    // The id differs in case from the registered one and still finds it. The false keeps the
    // transition waiting, so the state before CompleteView can be checked.
    ASSERT_TRUE(Push({"ui/test/a.PREFAB"}, std::nullopt, false));
    UIView* a = View(A);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->gameObject()->name(), "A(Clone)_(Async)");
    EXPECT_TRUE(a->gameObject()->activeSelf());
    EXPECT_TRUE(a->targetFSM()->enabled());
    EXPECT_FALSE(blocker_->activeSelf());
    EXPECT_TRUE(controller_->IsTransitionWaiting());
    EXPECT_EQ(controller_->GetStackStatus(), R"x([["A(Clone)_(Async)"]])x");
    controller_->CompleteView(false);
    EXPECT_FALSE(controller_->IsTransitionWaiting());
    controller_->PopAllView();
    EXPECT_EQ(controller_->GetStackStatus(), "[]");
    EXPECT_TRUE(controller_->GetMainUIViews(-1).empty());
    EXPECT_TRUE(controller_->GetMainUIViews(3).empty());
    Frames(1);
    EXPECT_FALSE(a->gameObject()->activeSelf());
}

TEST_F(UIViewControllerTest, DuplicatePushesAreDropped) {
    StartWith({{A}, {B}});
    ASSERT_TRUE(Push({A, B}));
    EXPECT_FALSE(Push({"ui/test/a.prefab", "UI/TEST/B.PREFAB"}));  // same ids, any case
    EXPECT_EQ(controller_->GetMainStackCount(), 1);
    EXPECT_TRUE(Push({B, A}));  // another order is no duplicate
    EXPECT_TRUE(Push({A}));     // nor a subset
    EXPECT_EQ(controller_->GetMainStackCount(), 3);
    EXPECT_EQ(controller_->DuplicatePushViewStackText(), "[0]A B\n\n[1]B A\n\n[2]A\n");
}

TEST_F(UIViewControllerTest, PushWhileTheSameIdsLoadIsDropped) {
    AddView({A});
    // Served templates need frames to arrive, so the second push meets the first one still
    // loading; with local templates the first would be done by then.
    Start(true);
    int completed = 0;
    controller_->PushView({A}, std::nullopt, true, [&] { ++completed; });
    controller_->PushView({A}, std::nullopt, true, [&] { ++completed; });
    ASSERT_TRUE(RunUntil([&] { return completed > 0; }));
    Frames(2);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(controller_->GetMainStackCount(), 1);
}

TEST_F(UIViewControllerTest, AFailedLoadEndsItsCommandAndTheQueueGoesOn) {
    StartWith({{A}, {B}});
    ASSERT_TRUE(Push({A}));
    int missing = 0;
    // No template is registered for this id, so the load fails: the callback is never called, and
    // the entry it was to replace stays.
    controller_->ReplaceView({"UI/Test/Missing.prefab"}, std::nullopt, true, false, [&] { ++missing; });
    bool pushed = false;
    controller_->PushView({B}, std::nullopt, true, [&] { pushed = true; });
    ASSERT_TRUE(RunUntil([&] { return pushed; }));
    EXPECT_EQ(missing, 0);
    EXPECT_FALSE(blocker_->activeSelf());
    // The failed replace left the stack as it was.
    ASSERT_EQ(controller_->GetMainStackCount(), 2);
    EXPECT_EQ(IdsOf(controller_->GetMainUIViews(0)), Ids{A});
    EXPECT_EQ(IdsOf(controller_->GetMainTopUIViews()), Ids{B});
    EXPECT_FALSE(controller_->IsCommandExecuting());
}

TEST_F(UIViewControllerTest, AFlushAbandonsTheCommandStillFindingItsViews) {
    AddView({A});
    AddView({B});
    Start(true);
    int aDone = 0;
    int bDone = 0;
    controller_->PushView({A}, std::nullopt, false, [&] { ++aDone; });
    controller_->PushView({C}, std::nullopt, false, [&] { ++aDone; });  // queued, discarded by the flush
    controller_->ReplaceAllView({B}, std::nullopt, false, false, [&] { ++bDone; });
    // Waits for A as well: its download goes on after its command is abandoned, and the view is
    // still registered when it arrives.
    ASSERT_TRUE(RunUntil([&] { return bDone == 1 && View(A) != nullptr; }));
    Frames(2);
    EXPECT_EQ(aDone, 0);
    EXPECT_EQ(controller_->GetMainStackCount(), 1);
    EXPECT_EQ(IdsOf(controller_->GetMainTopUIViews()), Ids{B});
    EXPECT_FALSE(View(A)->gameObject()->activeSelf());  // registered, closed
    EXPECT_FALSE(controller_->IsCommandExecuting());
}

TEST_F(UIViewControllerTest, HidingPopAndPopToTopEvent) {
    ViewSpec spec{A};
    spec.states = R"([{"name": "Idle", "transitions": [{"event": "back", "to": "Back"}]}, {"name": "Back"}])";
    // Sent to A's machine when a pop makes A the top entry again, which the move from "Idle" to
    // "Back" shows.
    spec.extraFields = R"("onPopToTopEvent": "back", )";
    StartWith({spec, {B}});
    ASSERT_TRUE(Push({A}));
    // The first id matches A despite its case; the second names no registered view and is passed
    // over.
    ASSERT_TRUE(Push({B}, Ids{"ui/test/a.prefab", "UI/Test/None.prefab"}));
    UIView* a = View(A);
    UIView* b = View(B);
    EXPECT_EQ(a->offsetForHide, glm::vec2(UIView::kHideOffset, UIView::kHideOffset));
    EXPECT_FLOAT_EQ(a->transform()->localPosition().x, UIView::kHideOffset);
    EXPECT_TRUE(a->gameObject()->activeSelf());  // hidden views stay active
    EXPECT_EQ(b->offsetForHide, glm::vec2(0, 0));

    bool popped = false;
    controller_->PopView(false, [&] { popped = true; });
    EXPECT_TRUE(popped);
    EXPECT_EQ(a->targetFSM()->activeStateName(), "Back");
    EXPECT_TRUE(b->gameObject()->activeSelf());  // closed only by Complete
    controller_->CompleteView(false);
    EXPECT_EQ(a->offsetForHide, glm::vec2(0, 0));
    Frames(1);
    EXPECT_FALSE(b->gameObject()->activeSelf());

    bool emptyPop = false;
    // One entry, A, is left, so the second call already meets an empty stack. The flag is cleared
    // before the third, which tests that case alone.
    controller_->PopView(true, [&] { emptyPop = true; });
    controller_->PopView(true, [&] { emptyPop = true; });
    EXPECT_TRUE(emptyPop);
    emptyPop = false;
    controller_->PopView(true, [&] { emptyPop = true; });  // empty stack: nothing, no callback
    EXPECT_FALSE(emptyPop);
    EXPECT_FALSE(controller_->IsCommandExecuting());
}

TEST_F(UIViewControllerTest, AnAnimatedPopWaitsAFrameAndAFlushStopsIt) {
    StartWith({{A}, {B}});
    ASSERT_TRUE(Push({A}));
    ASSERT_TRUE(Push({B}));
    bool popped = false;
    // This form calls back only later, and until then nothing is popped, so a flush in that gap
    // can cancel the whole pop.
    controller_->PopView(true, true, false, [&] { popped = true; });
    EXPECT_FALSE(popped);  // no animation controller: the next frame
    Frames(1);
    EXPECT_TRUE(popped);
    EXPECT_EQ(IdsOf(controller_->GetMainTopUIViews()), Ids{A});

    popped = false;
    controller_->PopView(true, true, false, [&] { popped = true; });
    controller_->PopAllView();  // the flush stops the pop before it pops anything
    Frames(3);
    EXPECT_FALSE(popped);
    EXPECT_EQ(controller_->GetMainStackCount(), 0);
    EXPECT_FALSE(controller_->IsCommandExecuting());
}

TEST_F(UIViewControllerTest, ReplaceKeepsAViewOfBothEntriesOpen) {
    StartWith({{A}, {B}});
    ASSERT_TRUE(Push({A, B}));
    bool replaced = false;
    // B belongs to both the old and the new entry, so closing the old one may only touch A. The
    // count stays 1 because the entry is swapped, not added.
    controller_->ReplaceView({B}, std::nullopt, true, false, [&] { replaced = true; });
    ASSERT_TRUE(RunUntil([&] { return replaced; }));
    Frames(1);
    EXPECT_FALSE(View(A)->gameObject()->activeSelf());
    EXPECT_TRUE(View(B)->gameObject()->activeSelf());
    EXPECT_EQ(controller_->GetMainStackCount(), 1);
}

TEST_F(UIViewControllerTest, CanvasOrderFollowsStackPositionAndToastsAreOnTop) {
    const std::string nested = R"([{"name": "Up", "components": [{"type": "ui.RectTransform"}, {"type": "ui.Canvas", "fields": {"sortingOrder": 5}}]},
        {"name": "Down", "components": [{"type": "ui.RectTransform"}, {"type": "render.SortingGroup", "fields": {"sortingOrder": -5}}]}])";
    ViewSpec c{C};
    // Below B's default of 0, which puts C before B among the siblings while its canvas order
    // stays higher, 200 against 100.
    c.layerOrder = -1;
    AddTemplate(Project::ViewIds::Address(C), [&] {
        std::string json = ViewJson(c);
        // ViewJson ends with the brace that closes the root object, so inserting before the last
        // character makes the nested objects a member beside "components".
        json.insert(json.size() - 1, R"(, "children": )" + nested);
        return json;
    }());
    ViewSpec t{"UI/Test/T.prefab"};
    t.layerOrder = -10;
    t.states = R"([{"name": "Idle", "transitions": [{"event": "go", "to": "Idle"}]}])";  // keeps running
    StartWith({{A}, {B}, t});
    ASSERT_TRUE(Push({A}));
    ASSERT_TRUE(Push({B, C}, std::nullopt, false));  // one refresh of C's orders
    engine::Transform* cRoot = View(C)->transform();
    auto* up = cRoot->Find("Up")->gameObject()->GetComponent<ui::Canvas>();
    auto* down = cRoot->Find("Down")->gameObject()->GetComponent<render::SortingGroup>();
    // C is the third view from the bottom, after A at 0 and B at 100, so its base is 200: 200 + 5
    // = 205 and 200 - 5 = 195.
    EXPECT_EQ(up->sortingOrder(), 205);
    EXPECT_EQ(down->sortingOrder(), 195);  // the remainder takes the sign of the order
    controller_->ToastView({"UI/Test/T.prefab"}, 0, true);
    ASSERT_TRUE(RunUntil([&] { return View("UI/Test/T.prefab") && View("UI/Test/T.prefab")->gameObject()->activeSelf(); }));
    auto order = [&](const char* id) { return View(id)->GetComponent<ui::Canvas>()->sortingOrder(); };
    EXPECT_EQ(order(A), 0);
    EXPECT_EQ(order(B), 100);
    EXPECT_EQ(order(C), 200);
    EXPECT_EQ(order("UI/Test/T.prefab"), 300);
    EXPECT_EQ(up->sortingOrder(), 205);
    // Sibling order: C before B by layerOrder; the toast after every main view.
    const engine::Transform* parent = cRoot->parent();
    EXPECT_LT(cRoot->GetSiblingIndex(), View(B)->transform()->GetSiblingIndex());
    EXPECT_EQ(View("UI/Test/T.prefab")->transform()->GetSiblingIndex(), parent->childCount() - 1);
}

TEST_F(UIViewControllerTest, ReferencedViewsLoadAndStayUntilTheReferrerIsReleased) {
    ViewSpec a{A};
    // UI_B resolves to the view B in A's own folder, which is loaded along with A; WorldCamera is
    // filled with the controller's camera, and a name that fits neither stays null.
    a.variables = R"([{"name": "UI_B", "kind": "GameObject"}, {"name": "WorldCamera", "kind": "GameObject"}, {"name": "Other", "kind": "GameObject"}])";
    StartWith({a, {B}, {C}});
    ASSERT_TRUE(Push({A}));
    UIView* viewA = View(A);
    UIView* viewB = View(B);
    ASSERT_NE(viewB, nullptr);
    auto& vars = viewA->targetFSM()->variables();
    EXPECT_EQ(vars.Find("UI_B")->gameObjectValue(), viewB->gameObject());
    EXPECT_EQ(vars.Find("WorldCamera")->gameObjectValue(), controller_->WorldCamera->gameObject());
    EXPECT_EQ(vars.Find("Other")->gameObjectValue(), nullptr);
    EXPECT_EQ(viewA->referenceViewIds, std::set<std::string>{"ui/test/b.prefab"});
    EXPECT_EQ(viewB->referencedByOtherViewIds, std::set<std::string>{"ui/test/a.prefab"});

    // Neither call may release B while A lists it as a reference; A itself is still on the stack.
    controller_->TryReleaseUIView(B);
    controller_->ReleaseAllUnusedUIView(std::nullopt);
    EXPECT_NE(View(B), nullptr);  // referenced by A
    controller_->PopAllView();
    // A is off the stack and goes, taking its reference to B with it. B is kept by the exception
    // list, so viewB stays valid for the check below, while viewA must not be used any more.
    controller_->ReleaseAllUnusedUIView(Ids{"UI/TEST/B.prefab"});
    EXPECT_EQ(View(A), nullptr);
    EXPECT_NE(View(B), nullptr);  // excepted
    EXPECT_TRUE(viewB->referencedByOtherViewIds.empty());
    controller_->TryReleaseUIView(B);
    EXPECT_EQ(View(B), nullptr);
}

TEST_F(UIViewControllerTest, EveryFifthReleaseRequestsOneCollection) {
    StartWith({{A}});
    for (int i = 0; i < 5; ++i) {
        bool found = false;
        controller_->EnsureUIViewExist(A, [&] { found = true; });
        ASSERT_TRUE(RunUntil([&] { return found; }));
        // Checked before each release, the count is 0 even in the fifth round, when four releases
        // have been made; the fifth brings it to 1.
        EXPECT_EQ(controller_->GcCollectCount(), 0);
        controller_->ForceReleaseUIView(A);
    }
    EXPECT_EQ(controller_->GcCollectCount(), 1);
}

TEST_F(UIViewControllerTest, ARegisteredViewIsNotLoadedOrResolvedAgain) {
    StartWith({{A}});
    UIViewController::ViewList found;
    bool done = false;
    controller_->FindUIViews({A, "ui/test/a.prefab"}, &found, [&] { done = true; });
    ASSERT_TRUE(RunUntil([&] { return done; }));
    // Both ids name one view, so the list has one element, not one for each id.
    ASSERT_EQ(found.size(), 1u);
    done = false;
    controller_->EnsureUIViewExist(A, [&] { done = true; });
    EXPECT_TRUE(done);  // at once, inside the call
}

}  // namespace
}  // namespace uishelltest
