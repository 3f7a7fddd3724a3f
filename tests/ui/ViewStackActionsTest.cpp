/*
 * Runs the view-stack actions from a state machine outside the controller's views and checks what
 * they do to the controller and to the machine's variables. The action tests register their views,
 * call Start and only then build the driving machine from JSON, as its first state can act as soon
 * as it starts. An action that finishes sends FINISHED, so the active state tells whether it did,
 * and an action still waiting keeps the machine where it is.
 */
#include <gtest/gtest.h>

#include "platform/core/ObjectTemplate.h"
#include "tests/ui/UiShellTestSupport.h"
#include "ui/ViewStackActions.h"

namespace uishelltest {
namespace {

constexpr const char* A = "UI/Test/A.prefab";

// A scene state machine whose states run the view-stack actions.
class ViewStackActionsTest : public UiShellTest {
protected:
    fsm::StateMachine* Machine(const std::string& variables, const std::string& states) {
        auto tmpl = engine::ObjectTemplate::FromJson(R"({"name": "Driver", "components": [{"type": "fsm.StateMachine", "fields": {"variables": )" +
                                                     variables + R"(, "asset": {"states": )" + states + "}}}]}");
        // Keeps the template alive for the whole test, along with the machine made from it.
        templates_.push_back(tmpl);
        return tmpl->Instantiate()->GetComponent<fsm::StateMachine>();
    }
    std::vector<std::shared_ptr<engine::ObjectTemplate>> templates_;
};

TEST_F(ViewStackActionsTest, PushWaitsForTheControllerAndReadsItsIdsOnce) {
    AddView({A});
    AddView({"UI/Test/B.prefab"});
    Start();
    // The variable "wait" makes the action finish only when the push calls back, so reaching
    // "Pushed" shows that the push was carried out.
    fsm::StateMachine* m = Machine(R"([{"name": "id", "kind": "String", "value": "UI/Test/A.prefab"}, {"name": "wait", "kind": "Bool", "value": true}])",
                                   R"([{"name": "Push", "actions": [{"class": "Project.PushUIView", "viewIds": [{"name": "id"}],
                                        "completeImmediately": true, "waitUIViewLoaded": {"name": "wait"}}],
                                        "transitions": [{"event": "FINISHED", "to": "Pushed"}]},
                                       {"name": "Pushed", "transitions": [{"event": "again", "to": "Push"}]}])");
    Frames(1);
    EXPECT_EQ(m->activeStateName(), "Pushed");
    EXPECT_EQ(controller_->GetMainStackCount(), 1);
    // The ids were read at the first entry: the changed variable is not seen, and the push of
    // the top entry again is dropped, so the waiting action never finishes.
    m->variables().Find("id")->SetString("UI/Test/B.prefab");
    m->SendEvent("again");
    Frames(3);
    EXPECT_EQ(m->activeStateName(), "Push");
    EXPECT_EQ(controller_->GetMainStackCount(), 1);
}

TEST_F(ViewStackActionsTest, FindWritesOneOutputPerViewAndCutsTheArray) {
    AddView({A});
    Start();
    // The two ids differ only in case and name one view, so one result faces two outputs: out0
    // receives it and out1 stays null.
    fsm::StateMachine* m = Machine(R"([{"name": "out0", "kind": "GameObject"}, {"name": "out1", "kind": "GameObject"}])",
                                   R"([{"name": "Find", "actions": [{"class": "Project.FindUIViews",
                                        "viewIds": [{"value": "UI/Test/A.prefab"}, {"value": "ui/test/a.prefab"}],
                                        "uiViews": [{"name": "out0"}, {"name": "out1"}]}],
                                        "transitions": [{"event": "FINISHED", "to": "Found"}]}, {"name": "Found"}])");
    Frames(1);
    EXPECT_EQ(m->activeStateName(), "Found");
    EXPECT_EQ(m->variables().Find("out0")->gameObjectValue(), View(A)->gameObject());
    EXPECT_EQ(m->variables().Find("out1")->gameObjectValue(), nullptr);
}

TEST_F(ViewStackActionsTest, SendEventToChildrenServesEachChildOnceItIsLoaded) {
    ViewSpec v{A};
    v.children = R"([{"assetId": "UI/Test/Child.prefab"}, {"assetId": ""}])";
    AddView(v);
    AddTemplate("ui/test/child.prefab", R"({"name": "Child", "components": [{"type": "fsm.StateMachine", "fields": {
        "asset": {"states": [{"name": "Idle", "transitions": [{"event": "ping", "to": "Pinged"}]}, {"name": "Pinged"}]}}}]})");
    Start();
    bool pushed = false;
    controller_->PushView({A}, std::nullopt, true, [&] { pushed = true; });
    ASSERT_TRUE(pushed);
    fsm::StateMachine* m = Machine(R"([{"name": "view", "kind": "GameObject"}])",
                                   R"([{"name": "Idle", "transitions": [{"event": "go", "to": "Send"}]},
                                       {"name": "Send", "actions": [{"class": "Project.SendEventToUIViewChildren", "target": {"name": "view"},
                                        "sendEvent": {"name": "ping"}}], "transitions": [{"event": "FINISHED", "to": "Done"}]}, {"name": "Done"}])");
    // A's object exists only at run time, so the variable is filled here. The event "go" comes
    // afterwards because the action in "Send" takes its target from this variable.
    m->variables().Find("view")->SetGameObject(View(A)->gameObject());
    m->SendEvent("go");
    Frames(2);
    EXPECT_EQ(m->activeStateName(), "Done");
    // The child's machine reaches "Pinged" only through the event "ping", so its state proves the
    // delivery.
    EXPECT_EQ(View(A)->uiViewChildren[0].UIObject()->GetComponent<fsm::StateMachine>()->activeStateName(), "Pinged");
}

TEST(ToastUIViewTest, MadeByCodeHasItsDefaults) {
    Project::ToastUIView toast;
    // Index 0 makes the first view of a group its lifecycle view, as in the ToastView calls that
    // pass 0.
    EXPECT_EQ(toast.lifecycleTarget, 0);
    EXPECT_TRUE(toast.closeOnOpend);
}

}  // namespace
}  // namespace uishelltest
