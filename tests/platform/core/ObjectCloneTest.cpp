/*
 * Tests copying live objects with Object::Instantiate and registered plain objects with
 * CopyRegisteredObject. Both work from the fields a type lists in Reflect, so SetUp registers the
 * types before a copy is made. The main test builds a small hierarchy from a template, copies it
 * under a parent and follows each kind of reference: those inside the hierarchy move to the copy,
 * the others keep their target.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "CoreTestSupport.h"
#include "platform/core/FieldCopy.h"
#include "platform/core/ObjectTemplate.h"
#include "platform/core/Transform.h"
#include "platform/core/TypeBuilder.h"
#include "platform/core/TypeRegistry.h"

using namespace engine;

namespace clonetest {

// Held by value in Part::links, so its target shows whether references nested in a list of value
// types are moved to the copy too.
struct Link {
    Ref<Transform> target;
    float weight = 0.0f;
    static void Reflect(TypeBuilder<Link>& b) {
        b.Name("Test.Clone.Link");
        b.Field("target", &Link::target);
        b.Field("weight", &Link::weight);
    }
};

// Held through a shared_ptr by Part, and copied directly as a registered object in the last test.
struct Shared {
    int value = 0;
    static void Reflect(TypeBuilder<Shared>& b) {
        b.Name("Test.Clone.Shared");
        b.Field("value", &Shared::value);
    }
};

class Part : public Behaviour {
public:
    float speed = 1.0f;
    Ref<Part> partner;
    Ref<GameObject> outside;
    std::vector<Link> links;
    std::shared_ptr<Shared> shared;
    // Not serialized: set by Awake from the fields, as components do.
    int awakeCount = 0;
    // Tells the order of waking and field setting: 0 means not woken, 1 means woken with the
    // default speed, and 2.5 in the main test means woken after the copy's fields were set.
    float speedSeenByAwake = 0.0f;

    void Awake() override {
        ++awakeCount;
        speedSeenByAwake = speed;
    }
    static void Reflect(TypeBuilder<Part>& b) {
        b.Name("Test.Clone.Part");
        b.Field("speed", &Part::speed);
        b.Field("partner", &Part::partner);
        b.Field("outside", &Part::outside);
        b.Field("links", &Part::links);
        b.Field("shared", &Part::shared);
    }
};

// Has no Reflect and is never registered, so a copy has no field list to work from.
class Unlisted : public Behaviour {};

}  // namespace clonetest

namespace {

using clonetest::Part;

class ObjectCloneTest : public coretest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        auto& registry = TypeRegistry::BuiltIn();
        registry.Register<clonetest::Link>();
        registry.Register<clonetest::Shared>();
        registry.Register<Part>();
    }
};

TEST_F(ObjectCloneTest, CopiesFieldsPlacementAndStatesAndPointsInnerReferencesAtTheCopies) {
    GameObject* outside = GameObject::Create("Outside");
    auto tmpl = ObjectTemplate::FromJson(R"({"name": "Effect", "layer": 3, "tag": "Fx",
      "transform": {"position": [1, 2, 3], "scale": [2, 2, 2]},
      "components": [{"type": "Test.Clone.Part", "fields": {"speed": 2.5, "partner": {"ref": "Arm", "component": "Test.Clone.Part"},
                      "links": [{"target": {"ref": "Arm"}, "weight": 0.5}], "shared": {"value": 7}}}],
      "children": [{"name": "Arm", "active": false, "transform": {"position": [0, 1, 0]},
                    "components": [{"type": "Test.Clone.Part", "fields": {"speed": 4}}]}]})");
    GameObject* original = tmpl->Instantiate();
    auto* part = original->GetComponent<Part>();
    // Set in code because a "ref" in the template names objects of its own tree, and this one is a
    // separate object.
    part->outside = outside;
    GameObject* parent = GameObject::Create("Parent");

    GameObject* copy = Object::Instantiate(*original, parent->transform());
    ASSERT_NE(copy, nullptr);
    // The original came from a template and is already "Effect(Clone)", so the copy is
    // "Effect(Clone)(Clone)".
    EXPECT_EQ(copy->name(), original->name() + "(Clone)");
    EXPECT_EQ(copy->transform()->parent(), parent->transform());
    EXPECT_EQ(copy->layer(), 3);
    EXPECT_EQ(copy->tag(), "Fx");
    EXPECT_EQ(copy->transform()->localPosition(), glm::vec3(1, 2, 3));
    EXPECT_EQ(copy->transform()->localScale(), glm::vec3(2, 2, 2));

    auto* copied = copy->GetComponent<Part>();
    ASSERT_NE(copied, part);
    EXPECT_EQ(copied->speed, 2.5f);
    EXPECT_EQ(copied->speedSeenByAwake, 2.5f);  // woken after its fields were set
    EXPECT_EQ(copied->awakeCount, 1);
    Transform* arm = copy->transform()->Find("Arm");
    ASSERT_NE(arm, nullptr);
    EXPECT_FALSE(arm->gameObject()->activeSelf());
    EXPECT_EQ(copied->partner.get(), arm->gameObject()->GetComponent<Part>());
    EXPECT_EQ(arm->gameObject()->GetComponent<Part>()->awakeCount, 0);  // inactive: not woken
    ASSERT_EQ(copied->links.size(), 1u);
    EXPECT_EQ(copied->links[0].target.get(), arm);  // inside a copied value type
    EXPECT_EQ(copied->links[0].weight, 0.5f);
    EXPECT_EQ(copied->outside.get(), outside);  // outside the original: kept
    EXPECT_EQ(copied->shared, part->shared);    // shared objects stay shared
    // The original is untouched.
    EXPECT_EQ(part->links[0].target.get(), original->transform()->Find("Arm"));
}

TEST_F(ObjectCloneTest, UnregisteredComponentsAreLeftOutWithAWarning) {
    GameObject* original = GameObject::Create("Original");
    original->AddComponent<clonetest::Unlisted>();
    original->AddComponent<Part>()->speed = 3.0f;
    // Disabled before copying, so the copy has to carry the enabled state, which is not among the
    // fields Part reflects.
    original->GetComponent<Part>()->SetEnabled(false);

    GameObject* copy = Object::Instantiate(*original);
    EXPECT_EQ(copy->GetComponent<clonetest::Unlisted>(), nullptr);
    ASSERT_NE(copy->GetComponent<Part>(), nullptr);
    EXPECT_FALSE(copy->GetComponent<Part>()->enabled());
    EXPECT_TRUE(log.Contains(LogType::Warning, "is not registered and is left out of the copy"));
}

TEST_F(ObjectCloneTest, RegisteredObjectsCopyTheirFields) {
    auto shared = std::make_shared<clonetest::Shared>();
    shared->value = 11;
    ObjectRef copy = CopyRegisteredObject(ObjectRef::Make(shared));
    auto typed = copy.As<clonetest::Shared>();
    ASSERT_NE(typed, nullptr);
    EXPECT_NE(typed, shared);
    EXPECT_EQ(typed->value, 11);
    // int has no registered type, so there is no field list to copy by and the call throws instead
    // of returning an empty reference.
    EXPECT_THROW((void)CopyRegisteredObject(ObjectRef::Make(std::make_shared<int>(1))), TypeMismatchError);
}

}  // namespace
