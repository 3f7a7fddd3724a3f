/*
 * Checks a viewer that gives each effect template its own button and plays the template when that
 * button is clicked. The scene is wired by hand, one frame lets the viewer build its buttons, and
 * a click is then followed through the viewer's effect manager into the pool of playing copies.
 * The effect used never ends by itself, so its disappearance has to come from the viewer's own
 * time limit.
 */
#include "../effects/EffectTestSupport.h"

#include "battle/view/tools/EffectModuleViewer.h"
#include "foundation/scene/ObjectReference.h"
#include "platform/render/Camera.h"
#include "platform/ui/TextLabel.h"

namespace effecttest {
namespace {

// An effect without a main part: it plays until stopped.
constexpr const char* kPlain = R"({"name": "Plain", "components": [{"type": "Project.BattleModule.EffectModule",
    "fields": {"lifeTime": -1}}]})";

class EffectModuleViewerTest : public EffectTest {
protected:
    // Each call makes a separate copy and renames it, because the name becomes both the button
    // label and the effect id that the test looks for.
    engine::Ref<EffectModule> SceneTemplate(const std::string& name) {
        EffectModule* t = Copy(Template(kPlain));
        t->gameObject()->SetName(name);
        return engine::Ref<EffectModule>(t);
    }
    // A button under a list object, its label found under the reference key "text".
    static ui::Button* Prototype(engine::Transform* list) {
        auto* object = engine::GameObject::Create("Button", list);
        auto* button = object->AddComponent<ui::Button>();
        auto* label = engine::GameObject::Create("Text", object->transform());
        label->AddComponent<ui::TextLabel>();
        object->AddComponent<Morvant::Tools::ObjectReference>()->Add("text", label);
        return button;
    }
    static std::string LabelOf(const ui::Button& button) {
        return button.transform()->GetChild(0)->gameObject()->GetComponent<ui::TextLabel>()->text();
    }
};

TEST_F(EffectModuleViewerTest, OneButtonPerTemplatePlaysItBetweenTheFixedPointsAndStopsItAfterThreeSeconds) {
    auto* list = engine::GameObject::Create("List")->transform();
    auto* root = engine::GameObject::Create("EffectRoot")->transform();
    auto* from = engine::GameObject::Create("From")->transform();
    auto* to = engine::GameObject::Create("To")->transform();
    auto* camera = engine::GameObject::Create("Camera")->AddComponent<render::Camera>();
    auto* viewer = engine::GameObject::Create("Viewer")->AddComponent<EffectModuleViewer>();
    ui::Button* prototype = Prototype(list);
    // All references are set before the first frame, as that is when the buttons are created from
    // the templates and the prototype.
    viewer->effectModules = {SceneTemplate("Bolt"), SceneTemplate("Flash")};
    viewer->buttonPrototype = engine::Ref<ui::Button>(prototype);
    viewer->effectRoot = engine::Ref<engine::Transform>(root);
    viewer->fromMaster = engine::Ref<engine::Transform>(from);
    viewer->toTarget = engine::Ref<engine::Transform>(to);
    viewer->lookingCamera = engine::Ref<render::Camera>(camera);
    Frame();

    ASSERT_EQ(viewer->buttons.size(), 2u);
    // The prototype itself serves the first template, so two templates need only one clone, placed
    // under the same list.
    EXPECT_EQ(viewer->buttons[0].get(), prototype);
    ASSERT_TRUE(viewer->buttons[1]);
    EXPECT_NE(viewer->buttons[1].get(), prototype);
    EXPECT_EQ(viewer->buttons[1]->transform()->parent(), list);
    EXPECT_EQ(LabelOf(*viewer->buttons[0]), "Bolt");
    EXPECT_EQ(LabelOf(*viewer->buttons[1]), "Flash");

    // Clicking the clone shows that it did not keep the prototype's click action: that would have
    // started "Bolt" as well.
    viewer->buttons[1]->onClick().Invoke();
    auto playing = viewer->effectManager()->worldEffectPool().Playing();
    ASSERT_EQ(playing.size(), 1u) << "the clone plays only its own template";
    EXPECT_EQ(playing[0]->effectId, "Flash");
    EXPECT_EQ(playing[0]->master.get(), from);
    EXPECT_EQ(playing[0]->target.get(), to);
    EXPECT_EQ(playing[0]->worldCamera.get(), camera);
    EXPECT_EQ(playing[0]->transform()->parent(), root);

    // The two runs bracket the limit of 3 seconds: at 2.8 the copy still plays, and at 3.2 it has
    // been stopped.
    Run(2.8);
    EXPECT_EQ(viewer->effectManager()->worldEffectPool().Playing().size(), 1u);
    Run(0.4);
    EXPECT_TRUE(viewer->effectManager()->worldEffectPool().Playing().empty());
}

}  // namespace
}  // namespace effecttest
