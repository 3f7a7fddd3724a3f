/*
 * Drives a component that creates the module object named in behaviourName and forwards its own
 * life cycle to it. The tests build the component on an inactive object, wake it, step frames and
 * read the module's journal, where the adaptor notes its callbacks along with the 7 that Make put
 * into intValues. Other cases check that a missing or unsuitable class is reported once and not on
 * every frame.
 */
#include "foundation/lifecycle/CommonBehaviour.h"

#include <gtest/gtest.h>

#include "foundation/hotfix/ModuleTestSupport.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"

namespace {

using Project::CommonBehaviour;

void Frame() { engine::Application::RunFrame(engine::Time::fixedDeltaTime()); }

class CommonBehaviourTest : public moduletest::HostTest {
protected:
    // A component with the name set before it wakes, as a template would.
    CommonBehaviour* Make(std::string behaviourName) {
        engine::GameObject* object = engine::GameObject::Create("Designer object");
        // Were the object active, the component could wake while it is being added, before its
        // name and values are set.
        object->SetActive(false);
        auto* component = object->AddComponent<CommonBehaviour>();
        component->behaviourName = std::move(behaviourName);
        component->intValues = {7};
        object->SetActive(true);
        return component;
    }
};

TEST_F(CommonBehaviourTest, ForwardsTheSixCallbacksToTheModuleAdaptor) {
    UseSampleModule();
    CommonBehaviour* component = Make("Project.Sample.RecordingAdaptor");
    Frame();
    // OnDisabled comes from this call. The destruction that follows adds OnDestroyed but no second
    // OnDisabled.
    component->SetEnabled(false);
    engine::Object::DestroyImmediate(component->gameObject());
    EXPECT_EQ(moduletest::Journal(),
              (std::vector<std::string>{"Adaptor.OnCreated(7)", "Adaptor.OnEnabled(7)", "Adaptor.OnStarted(7)",
                                        "Adaptor.OnFrame(7)", "Adaptor.OnDisabled(7)", "Adaptor.OnDestroyed(7)"}));
}

TEST_F(CommonBehaviourTest, EmptyNameCreatesNothing) {
    UseSampleModule();
    CommonBehaviour* component = Make("");
    Frame();
    EXPECT_EQ(component->adaptorInstance(), nullptr);
    EXPECT_TRUE(moduletest::Journal().empty());
}

TEST_F(CommonBehaviourTest, UnknownNameIsTriedAgainOnlyWhenTheModuleChanges) {
    CommonBehaviour* component = Make("Project.Sample.RecordingAdaptor");
    for (int i = 0; i < 5; ++i) Frame();
    EXPECT_EQ(log.Count(engine::LogType::Warning), 1u) << "one report, not one per frame";
    EXPECT_EQ(component->adaptorInstance(), nullptr);

    UseSampleModule();
    Frame();
    EXPECT_NE(component->adaptorInstance(), nullptr);
    // The component woke before there was a module, so its adaptor is made late. Earlier callbacks
    // are not replayed; it starts with OnFrame.
    EXPECT_EQ(moduletest::Journal(), std::vector<std::string>{"Adaptor.OnFrame(7)"});
}

TEST_F(CommonBehaviourTest, ClassThatIsNoAdaptorFailsOnce) {
    UseSampleModule();
    // This class exists in the module but is no adaptor, so it is an error, while an unknown name
    // is only a warning.
    CommonBehaviour* component = Make("Project.Sheet.parameter");
    for (int i = 0; i < 3; ++i) Frame();
    EXPECT_EQ(log.Count(engine::LogType::Error), 1u);
    EXPECT_TRUE(log.Contains(engine::LogType::Error, "is not an ICommonBehaviourAdaptor"));
    EXPECT_EQ(component->adaptorInstance(), nullptr);
}

TEST_F(CommonBehaviourTest, ValuesAreSerializedFields) {
    const engine::TypeInfo& type = engine::TypeRegistry::BuiltIn().Register<CommonBehaviour>();
    for (const char* field : {"behaviourName", "intValues", "longValues", "floatValues", "doubleValues", "boolValues",
                              "stringValues", "vector2Values", "vector3Values", "colorValues", "rectValues", "objectValues"})
        EXPECT_TRUE(type.FindField(field)) << field;
    CommonBehaviour* component = Make("");
    // A vector of bool packs its elements and hands out proxies instead of references, so this
    // field is the one taken through both set and get.
    engine::Value flags = engine::Value::NewList();
    flags.AsList()->push_back(engine::Value(true));
    flags.AsList()->push_back(engine::Value(false));
    type.FindField("boolValues")->set(component, flags);
    EXPECT_EQ(component->boolValues, (std::vector<bool>{true, false}));
    EXPECT_EQ(type.FindField("boolValues")->get(component).AsList()->size(), 2u);
}

}  // namespace
