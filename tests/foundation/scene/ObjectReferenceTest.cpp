#include <gtest/gtest.h>

#include <stdexcept>

#include "foundation/scene/ObjectReference.h"
#include "platform/core/Application.h"
#include "platform/core/Errors.h"
#include "platform/core/GameObject.h"
#include "platform/core/ObjectTemplate.h"

namespace Morvant::Tools {
namespace {

class Marker : public engine::Behaviour {};

class ObjectReferenceTest : public ::testing::Test {
protected:
    void SetUp() override {
        holder = engine::GameObject::Create("Holder");
        refs = holder->AddComponent<ObjectReference>();
    }
    void TearDown() override { engine::Application::Reset(); }

    static engine::Value List(std::initializer_list<engine::Value> items) {
        engine::Value list = engine::Value::NewList();
        for (const auto& v : items) list.AsList()->push_back(v);
        return list;
    }

    engine::GameObject* holder = nullptr;
    ObjectReference* refs = nullptr;
};

TEST_F(ObjectReferenceTest, FirstRowOfAKeyWinsAndEmptyKeysAreNeverFound) {
    auto* a = engine::GameObject::Create("a");
    auto* b = engine::GameObject::Create("b");
    auto* c = engine::GameObject::Create("c");
    refs->references() = {{"k", ObjectReference::TYPE_OBJECT, a, {}},
                          {"k", ObjectReference::TYPE_OBJECT, b, {}},
                          {"", ObjectReference::TYPE_OBJECT, c, {}}};
    EXPECT_EQ(refs->GetSceneObject("k").get(), a);
    EXPECT_FALSE(refs->Has(""));

    refs->Add("k", c);
    EXPECT_EQ(refs->GetSceneObject("k").get(), c);
    EXPECT_EQ(refs->references()[0].value.get(), c);
    EXPECT_EQ(refs->references()[1].value.get(), b);
    EXPECT_EQ(refs->references().size(), 3u);
}

TEST_F(ObjectReferenceTest, ComponentMissIsNotCachedAndDestroyedComponentIsLookedUpAgain) {
    auto* target = engine::GameObject::Create("target");
    refs->Add("t", target);
    EXPECT_EQ(refs->GetObjectAsComponent<Marker>("t"), nullptr);
    EXPECT_EQ(refs->GetObjectAsComponent<Marker>("t"), nullptr);

    auto* first = target->AddComponent<Marker>();
    EXPECT_EQ(refs->GetObjectAsComponent<Marker>("t"), first);

    engine::Object::DestroyImmediate(first);
    EXPECT_EQ(refs->GetObjectAsComponent<Marker>("t"), nullptr);
    auto* second = target->AddComponent<Marker>();
    EXPECT_EQ(refs->GetObjectAsComponent<Marker>("t"), second);

    Marker* out = nullptr;
    EXPECT_TRUE(refs->TryGetObjectAsComponent<Marker>("t", out));
    EXPECT_EQ(out, second);
    EXPECT_FALSE(refs->TryGetObjectAsComponent<Marker>("absent", out));
    EXPECT_EQ(out, nullptr);
}

TEST_F(ObjectReferenceTest, ArrayComponentsCachePerIndexAndAddClearsTheKey) {
    auto* x = engine::GameObject::Create("x");
    auto* y = engine::GameObject::Create("y");
    auto* mx = x->AddComponent<Marker>();
    auto* my = y->AddComponent<Marker>();
    refs->Add("arr", List({engine::ObjectToValue(x), engine::ObjectToValue(y)}));
    EXPECT_EQ(refs->GetArrayAsComponent<Marker>("arr"), (std::vector<Marker*>{mx, my}));

    auto* z = engine::GameObject::Create("z");
    auto* mz = z->AddComponent<Marker>();
    refs->Add("arr", List({engine::ObjectToValue(z), engine::ObjectToValue(x)}));
    EXPECT_EQ(refs->GetArrayObjectComponent<Marker>("arr", 0), mz);
    EXPECT_EQ(refs->GetArrayObjectComponent<Marker>("arr", 1), mx);
    EXPECT_THROW((void)refs->GetArrayObject("arr", 2), std::out_of_range);
    EXPECT_EQ(refs->GetArrayObject("missing", 5), nullptr);
}

TEST_F(ObjectReferenceTest, ArrayOfNonObjects) {
    const engine::Value strings = List({"a", "b"});
    EXPECT_THROW(refs->Add("new", strings), engine::TypeMismatchError);
    EXPECT_TRUE(refs->references().empty());
    EXPECT_FALSE(refs->Has("new"));

    refs->Add("old", engine::GameObject::Create("o"));
    EXPECT_FALSE(refs->IsNullValue("old"));
    refs->Add("old", strings);
    EXPECT_EQ(refs->references()[0].valueType, ObjectReference::TYPE_ARRAY);
    EXPECT_TRUE(refs->IsNullValue("old"));
    EXPECT_FALSE(refs->IsObject("old"));
    EXPECT_EQ(refs->GetArraySize("old"), 0);

    refs->Add("old", engine::Value(3));  // neither object nor array: ignored
    EXPECT_EQ(refs->references().size(), 1u);
}

TEST_F(ObjectReferenceTest, SceneObjectLookupsTellObjectsFromComponents) {
    auto* go = engine::GameObject::Create("go");
    auto* marker = go->AddComponent<Marker>();
    refs->Add("component", marker);
    refs->Add("object", go);
    refs->Add("nothing", engine::Value());

    engine::Ref<engine::GameObject> out = go;
    EXPECT_FALSE(refs->TryGetSceneObject("component", out));
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(refs->GetObject("component").get(), marker);
    EXPECT_TRUE(refs->TryGetSceneObject("object", out));
    EXPECT_EQ(out.get(), go);
    EXPECT_TRUE(refs->Has("nothing"));
    EXPECT_TRUE(refs->IsNullValue("nothing"));

    engine::Object::DestroyImmediate(go);
    EXPECT_TRUE(refs->IsNullValue("object"));
    EXPECT_FALSE(refs->TryGetSceneObject("object", out));
    refs->Clear();
    EXPECT_FALSE(refs->Has("object"));
}

TEST_F(ObjectReferenceTest, TemplateReferencesResolveToTheInstanceOwnObjects) {
    auto tpl = engine::ObjectTemplate::FromJson(R"({"name": "Root",
        "components": [{"type": "Morvant.Tools.ObjectReference", "fields": {"references": [
            {"key": "child", "valueType": 0, "value": {"ref": "Child"}},
            {"key": "list", "valueType": 1, "arrayValue": [{"ref": ""}, {"ref": "Child"}]}]}}],
        "children": [{"name": "Child"}]})");
    engine::GameObject* root = tpl->Instantiate();
    auto* table = root->GetComponent<ObjectReference>();
    ASSERT_NE(table, nullptr);
    engine::GameObject* child = root->transform()->GetChild(0)->gameObject();
    EXPECT_EQ(table->GetSceneObject("child").get(), child);
    EXPECT_EQ(table->GetSceneObjectArray("list"), (std::vector<engine::Ref<engine::GameObject>>{root, child}));
}

}  // namespace
}  // namespace Morvant::Tools
