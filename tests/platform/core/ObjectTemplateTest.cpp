/*
 * Tests building scene objects from JSON templates: parsing and its errors, references inside the
 * tree, and which field values instances share. Problems such as an unknown type or field are
 * raised when the document loads; a missing partner component or a shared value that does not fit
 * is raised by Instantiate. In both cases tests check that the active scene has no root objects
 * left. Holder counts how often its share hook runs, which tells a shared value from one decoded
 * per instance.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "CoreTestSupport.h"
#include "SceneTestComponents.h"
#include "platform/core/Errors.h"
#include "platform/core/ObjectTemplate.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/core/TypeBuilder.h"
#include "platform/core/TypeRegistry.h"
#include "support/TempFolder.h"

using namespace engine;
using scenetest::Mover;

namespace {

// References are paths from the root: "Gun/Muzzle" steps down through children and "" means the
// root itself. A "component" member picks a component on the object found. Gun is inactive, so its
// Mover shows what happens to a component that is not woken.
const char* kTemplate = R"({
  "name": "Turret", "layer": 3, "tag": "Enemy",
  "transform": {"position": [1, 2, 3], "euler": [0, 90, 0], "scale": {"x": 2, "y": 2, "z": 2}},
  "components": [{"type": "Test.Scene.Mover",
                  "fields": {"speed": 2.5, "steps": [1, 2], "target": {"ref": "Gun/Muzzle"},
                             "partner": {"ref": "Gun", "component": "Test.Scene.Mover"}}}],
  "children": [
    {"name": "Gun", "active": false, "components": [{"type": "Test.Scene.Mover", "fields": {"target": {"ref": ""}}}],
     "children": [{"name": "Muzzle", "transform": {"position": [0, 0, 1]}}]}
  ]
})";

// A loosely typed value of its own ("notes") and a read-only one ("shape") that instances of
// a template share, as made by its share hook; a shape holding "bad" does not fit.
class Holder : public Behaviour {
public:
    // Instances may write to this, so each gets its own table.
    Value notes;
    Value shape;
    // Counts completed runs of the share hook across all Holders; it is static, so SetUp has to
    // reset it between tests.
    static inline int shares = 0;

    static void Reflect(TypeBuilder<Holder>& b) {
        b.Name("Test.Template.Holder");
        b.Field("notes", &Holder::notes);
        b.Property(
             "shape", codec::Scalar(FieldType::Kind::Any), [](const Holder& h) { return h.shape; },
             [](Holder& h, const Value& v) { h.shape = v; })
            .SharedByInstances([](const Value& decoded) {
                // Throws before the count goes up, so shares counts only values that were
                // accepted.
                if (const ValueTable* table = decoded.TryTable(); table && table->contains("bad"))
                    throw TypeMismatchError("the shape does not fit");
                ++shares;
                return decoded;
            });
    }
};

class ObjectTemplateTest : public coretest::EngineTest {
protected:
    void SetUp() override {
        coretest::EngineTest::SetUp();
        TypeRegistry::BuiltIn().Register<Mover>();
        TypeRegistry::BuiltIn().Register<Holder>();
        Holder::shares = 0;
    }
};

}  // namespace

TEST_F(ObjectTemplateTest, InstanceKeepsLocalValuesAndRemapsReferences) {
    auto tmpl = ObjectTemplate::FromJson(kTemplate);
    EXPECT_EQ(tmpl->name(), "Turret");
    auto* holder = GameObject::Create("holder");
    // Away from the origin, so that keeping the local position can be told from keeping the world
    // position: local x must stay 1, whereas keeping world x at 1 would make it -99.
    holder->transform()->SetPosition({100, 0, 0});

    GameObject* a = Object::Instantiate(*tmpl, holder->transform());
    GameObject* b = tmpl->Instantiate();
    EXPECT_EQ(a->name(), "Turret(Clone)");
    EXPECT_EQ(a->transform()->parent(), holder->transform());
    EXPECT_EQ(b->transform()->parent(), nullptr);
    EXPECT_EQ(a->layer(), 3);
    EXPECT_EQ(a->tag(), "Enemy");
    const glm::vec3 local = a->transform()->localPosition();
    EXPECT_FLOAT_EQ(local.x, 1.0f);
    EXPECT_FLOAT_EQ(a->transform()->localScale().y, 2.0f);
    EXPECT_NEAR(a->transform()->localEulerAngles().y, 90.0f, 1e-3f);

    auto* mover = a->GetComponent<Mover>();
    ASSERT_NE(mover, nullptr);
    EXPECT_FLOAT_EQ(mover->speed, 2.5f);
    EXPECT_FLOAT_EQ(mover->speedAtAwake, 2.5f);  // Awake runs after the fields are set
    EXPECT_EQ(mover->steps, (std::vector<int32_t>{1, 2}));
    GameObject* gun = a->transform()->Find("Gun")->gameObject();
    EXPECT_FALSE(gun->activeSelf());
    EXPECT_EQ(mover->target.get(), a->transform()->Find("Gun/Muzzle"));
    // partner is typed as a component, so it holds Gun's Mover and not the Gun object.
    EXPECT_EQ(mover->partner.get(), gun->GetComponent<Mover>());
    // Gun's target is {"ref": ""}, the root of this instance, so a reference can also point
    // upward.
    EXPECT_EQ(gun->GetComponent<Mover>()->target.get(), a->transform());
    EXPECT_FLOAT_EQ(gun->GetComponent<Mover>()->speedAtAwake, 0.0f);  // inactive: no Awake yet

    // The second instance refers to its own objects.
    EXPECT_EQ(b->GetComponent<Mover>()->target.get(), b->transform()->Find("Gun/Muzzle"));
}

TEST_F(ObjectTemplateTest, BadDocumentsNameTheProblem) {
    struct Case {
        const char* json;
        const char* message;
    };
    // Each document has one fault, so the text searched for belongs to that fault. In "steps": [1,
    // 2.5] the second element is no integer, hence steps[1].
    const Case cases[] = {
        {"{", "invalid JSON"},
        {"[]", "JSON object"},
        {R"({"active": true})", "\"name\""},
        {R"({"name": "a", "colour": 1})", "unknown member \"colour\""},
        {R"({"name": "a", "components": [{"type": "No.Such"}]})", "unknown component type 'No.Such'"},
        {R"({"name": "a", "components": [{"type": "Test.Scene.Mover", "fields": {"sped": 1}}]})", "no field 'sped'"},
        {R"({"name": "a", "components": [{"type": "Test.Scene.Mover", "fields": {"speed": "fast"}}]})",
         "'a' Test.Scene.Mover.speed: expected a number, found string"},
        {R"({"name": "a", "components": [{"type": "Test.Scene.Mover", "fields": {"steps": [1, 2.5]}}]})", "steps[1]"},
        {R"({"name": "a", "components": [{"type": "Test.Scene.Mover", "fields": {"target": {"ref": "b"}}}]})",
         "reference to no object: \"b\""},
        {R"({"name": "a", "transform": {"position": [1, 2]}})", "array of 3 numbers"},
        {R"({"name": "a", "layer": 40})", "\"layer\""},
    };
    for (const auto& c : cases) {
        // Adds the document to any failure reported in this round of the loop.
        SCOPED_TRACE(c.json);
        try {
            ObjectTemplate::FromJson(c.json);
            ADD_FAILURE() << "no error";
        } catch (const FormatError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
    EXPECT_EQ(SceneManager::GetActiveScene()->rootCount(), 0u);  // nothing half-built remains
}

TEST_F(ObjectTemplateTest, NumbersBeyondTheDoubleRangeAreFormatErrors) {
    const testsupport::TempFolder folder("object-template-test");
    // A double ends near 1.8e308, so none of these values fits, in either sign.
    for (const char* number : {"1e999", "333e333", "-1e400"}) {
        SCOPED_TRACE(number);
        const std::string field = std::string(R"({"type": "Test.Scene.Mover", "fields": {"speed": )") + number + "}}";
        const std::string object = R"({"name": "a", "components": [)" + field + "]}";
        const std::string path = (folder / "huge.json").string();
        // The temporary stream is closed at the end of this statement, so the file is complete
        // before FromFile reads it.
        std::ofstream(path, std::ios::binary) << object;
        try {
            ObjectTemplate::FromFile(path);
            ADD_FAILURE() << "the template loaded";
        } catch (const FormatError& e) {
            // rfind with position 0 matches only at the start, so a result of 0 means the message
            // begins with the path.
            EXPECT_EQ(std::string(e.what()).rfind(path + ": invalid JSON", 0), 0u) << e.what();
        }
        // The same object inside a scene document has to fail with the same error type.
        EXPECT_THROW(SceneManager::LoadSceneFromJson("huge", R"({"objects": [)" + object + "]}"), FormatError);
    }
    EXPECT_EQ(SceneManager::GetActiveScene()->rootCount(), 0u);
}

TEST_F(ObjectTemplateTest, ComponentReferenceToAMissingComponentFailsWithoutLeftovers) {
    auto tmpl = ObjectTemplate::FromJson(R"({"name": "a", "children": [{"name": "b"}],
        "components": [{"type": "Test.Scene.Mover", "fields": {"partner": {"ref": "b"}}}]})");
    // "b" exists, so the document loads; that it has no Mover shows only when the instance is
    // built.
    EXPECT_THROW(tmpl->Instantiate(), FormatError);
    EXPECT_EQ(SceneManager::GetActiveScene()->rootCount(), 0u);
    EXPECT_THROW(ObjectTemplate::FromFile("/nonexistent/t.json"), FormatError);
}

TEST_F(ObjectTemplateTest, InstancesShareOnlyWhatTheirFieldsOnlyRead) {
    auto tmpl = ObjectTemplate::FromJson(R"({"name": "a", "components": [{"type": "Test.Template.Holder",
        "fields": {"notes": {"seen": [1, 2]}, "shape": {"sides": 3}}}]})");
    EXPECT_EQ(Holder::shares, 0);  // made at the first instance, not when the template loads
    auto* a = tmpl->Instantiate()->GetComponent<Holder>();
    auto* b = tmpl->Instantiate()->GetComponent<Holder>();

    // The read-only value is made once and shared.
    EXPECT_EQ(Holder::shares, 1);
    ASSERT_NE(a->shape.TryTable(), nullptr);
    EXPECT_EQ(a->shape.TryTable(), b->shape.TryTable());
    EXPECT_EQ(a->shape.TryTable()->get("sides")->AsInt(), 3);

    // Each instance's own value is its own to change.
    ASSERT_NE(a->notes.TryTable(), nullptr);
    EXPECT_NE(a->notes.TryTable(), b->notes.TryTable());
    // Written after both instances exist: a replaced key and a new one in a must not appear in b,
    // whose list still has 2 elements.
    a->notes.TryTable()->set("seen", Value(7));
    a->notes.TryTable()->set("more", Value(true));
    ASSERT_NE(b->notes.TryTable()->get("seen")->TryList(), nullptr);
    EXPECT_EQ(b->notes.TryTable()->get("seen")->TryList()->size(), 2u);
    EXPECT_FALSE(b->notes.TryTable()->contains("more"));
}

TEST_F(ObjectTemplateTest, ASharedValueThatNamesTheInstancesObjectsIsEachInstancesOwn) {
    auto tmpl = ObjectTemplate::FromJson(R"({"name": "a", "children": [{"name": "b"}],
        "components": [{"type": "Test.Template.Holder", "fields": {"shape": {"at": {"ref": "b"}}}}]})");
    GameObject* first = tmpl->Instantiate();
    GameObject* second = tmpl->Instantiate();
    // Reaches the object that the decoded {"ref": "b"} in shape points to, as a bare pointer for
    // comparing.
    const auto at = [](GameObject* go) { return go->GetComponent<Holder>()->shape.TryTable()->get("at")->AsObject().ptr.get(); };
    EXPECT_EQ(Holder::shares, 0);  // each is given its own decoded value
    // Were the value shared, both instances would point at the same object, and one of them at an
    // object outside its own tree.
    EXPECT_NE(at(first), at(second));
}

TEST_F(ObjectTemplateTest, ASharedValueThatDoesNotFitFailsEveryInstanceNamingItsPlace) {
    auto tmpl = ObjectTemplate::FromJson(R"({"name": "a", "children": [{"name": "b", "components": [
        {"type": "Test.Template.Holder", "fields": {"shape": {"bad": 1}}}]}]})");
    // The second attempt shows that a failed first one is not kept as a finished shared value.
    for (int attempt = 0; attempt < 2; ++attempt) {
        SCOPED_TRACE(attempt);
        try {
            tmpl->Instantiate();
            ADD_FAILURE() << "no error";
        } catch (const FormatError& e) {
            EXPECT_STREQ(e.what(), "'a'/'b' Test.Template.Holder.shape: the shape does not fit");
        }
        EXPECT_EQ(SceneManager::GetActiveScene()->rootCount(), 0u);
    }
}
