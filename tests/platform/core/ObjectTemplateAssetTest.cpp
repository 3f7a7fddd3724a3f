/*
 * Tests {"asset": address} references in template documents. A resolver installed by the fixture
 * turns an address into a template while the document loads; the loaded template then keeps what
 * it refers to, and instances hold only Refs that go empty once that template is gone. A field of
 * template type receives the template itself, while a scene-object or component field receives a
 * prefab made from it, which stays inactive under Prefabs::Holder(). The fixture counts resolver
 * calls, so tests can check that an address is loaded once per document.
 */
#include <gtest/gtest.h>

#include <map>
#include <stdexcept>

#include "CoreTestSupport.h"
#include "platform/core/Errors.h"
#include "platform/core/ObjectTemplate.h"
#include "platform/core/Prefabs.h"
#include "platform/core/Transform.h"
#include "platform/core/TypeBuilder.h"
#include "platform/core/TypeRegistry.h"

using namespace engine;

namespace templatetest {

// Covers the places where a template reference may stand: directly in a field, in a list, and
// inside free-form data. target takes a Transform, which an asset reference does not fit.
class AssetHolder : public Behaviour {
public:
    Ref<ObjectTemplate> behaviour;
    std::vector<Ref<ObjectTemplate>> extras;
    Ref<Transform> target;
    Value data;  // free-form, as a tree description is

    static void Reflect(TypeBuilder<AssetHolder>& b) {
        b.Name("Test.Template.AssetHolder");
        b.Field("behaviour", &AssetHolder::behaviour);
        b.Field("extras", &AssetHolder::extras);
        b.Field("target", &AssetHolder::target);
        b.Field("data", &AssetHolder::data);
    }
};

// A root component of prefab assets; counts its wake-ups.
class Marker : public Behaviour {
public:
    int awakeCount = 0;
    void Awake() override { ++awakeCount; }
    static void Reflect(TypeBuilder<Marker>& b) { b.Name("Test.Template.Marker"); }
};

// Its fields take the prefab's root object or a component at that root, not the template.
class PrefabHolder : public Behaviour {
public:
    Ref<GameObject> scene;
    std::vector<Ref<Marker>> markers;

    static void Reflect(TypeBuilder<PrefabHolder>& b) {
        b.Name("Test.Template.PrefabHolder");
        b.Field("scene", &PrefabHolder::scene);
        b.Field("markers", &PrefabHolder::markers);
    }
};

}  // namespace templatetest

namespace {

using templatetest::AssetHolder;

// fields is the JSON text of a whole object, braces included, and is pasted in as it is.
std::string HolderWith(const std::string& fields) {
    return R"({"name": "Holder", "components": [{"type": "Test.Template.AssetHolder", "fields": )" + fields + "}]}";
}

// Templates by address; every call is counted.
class ObjectTemplateAssetTest : public coretest::EngineTest {
protected:
    void SetUp() override {
        coretest::EngineTest::SetUp();
        TypeRegistry::BuiltIn().Register<AssetHolder>();
        TypeRegistry::BuiltIn().Register<templatetest::Marker>();
        TypeRegistry::BuiltIn().Register<templatetest::PrefabHolder>();
        // The address decides the outcome: "fx/hit" gives a template "hit" with a Marker at its
        // root, "trees/ai" gives a bare template "ai", "broken" throws, and other addresses give
        // null. The call is counted first, so failed loads count too.
        ObjectTemplate::SetAssetResolver([this](std::string_view address) -> std::shared_ptr<ObjectTemplate> {
            ++calls[std::string(address)];
            if (address == "broken") throw std::runtime_error("bundle unreadable");
            if (address.starts_with("fx/"))
                return ObjectTemplate::FromJson(R"({"name": ")" + std::string(address.substr(3)) +
                                                R"(", "components": [{"type": "Test.Template.Marker"}]})");
            if (!address.starts_with("trees/")) return nullptr;
            return ObjectTemplate::FromJson(R"({"name": ")" + std::string(address.substr(6)) + R"("})");
        });
    }
    void TearDown() override {
        // The resolver captures this and is held outside the fixture, so it has to be removed
        // before the fixture is destroyed.
        ObjectTemplate::SetAssetResolver(nullptr);
        coretest::EngineTest::TearDown();
    }
    std::map<std::string, int> calls;
};

TEST_F(ObjectTemplateAssetTest, AssetFieldsResolveWhenLoadedAndLiveAsLongAsTheTemplate) {
    auto holder = ObjectTemplate::FromJson(HolderWith(
        R"({"behaviour": {"asset": "trees/ai"}, "extras": [{"asset": "trees/ai"}, {"asset": "trees/shot"}, null]})"));
    // Loaded with the document, once per address.
    EXPECT_EQ(calls, (std::map<std::string, int>{{"trees/ai", 1}, {"trees/shot", 1}}));

    ObjectTemplate::SetAssetResolver(nullptr);  // instances need no resolver
    auto* first = holder->Instantiate()->GetComponent<AssetHolder>();
    auto* second = holder->Instantiate()->GetComponent<AssetHolder>();
    ASSERT_TRUE(first->behaviour);
    EXPECT_EQ(first->behaviour->name(), "ai");
    ASSERT_EQ(first->extras.size(), 3u);
    // Both fields name "trees/ai", which was loaded once, so they hold the same template.
    EXPECT_EQ(first->extras[0], first->behaviour);
    EXPECT_EQ(first->extras[1]->name(), "shot");
    // null keeps its place in the list as an empty reference.
    EXPECT_FALSE(first->extras[2]);
    EXPECT_EQ(second->behaviour, first->behaviour);

    // The referring template is what keeps the asset.
    GameObject* built = first->behaviour->Instantiate();
    EXPECT_EQ(built->name(), "ai(Clone)");
    // holder was the last owner of the assets: the Refs in the live instances do not keep them.
    holder.reset();
    EXPECT_FALSE(first->behaviour);
}

TEST_F(ObjectTemplateAssetTest, AnAssetReferenceInsideFreeFormDataNamesTheTemplate) {
    auto holder = ObjectTemplate::FromJson(
        HolderWith(R"({"data": {"shot": {"asset": "trees/shot"}, "plain": {"asset": "trees/ai", "note": 1}}})"));
    // "trees/ai" is absent: with the extra member "note" its object is not a reference, so the
    // resolver is not asked.
    EXPECT_EQ(calls, (std::map<std::string, int>{{"trees/shot", 1}}));
    auto* built = holder->Instantiate()->GetComponent<AssetHolder>();
    const ValueTable* data = built->data.TryTable();
    ASSERT_NE(data, nullptr);
    const Object* shot = data->get("shot") ? ObjectFromValue(*data->get("shot")) : nullptr;
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(shot->name(), "shot");
    // Not a reference of its own: an object with other members stays data.
    ASSERT_NE(data->get("plain"), nullptr);
    EXPECT_TRUE(data->get("plain")->IsTable());
}

TEST_F(ObjectTemplateAssetTest, UnresolvedAssetsNameTheFieldAndAddress) {
    struct Case {
        std::string fields;
        std::string message;
    };
    // Field errors name the object, the component type and the field; list elements add their
    // index, as in extras[1].
    const std::string where = "'Holder' Test.Template.AssetHolder.";
    const Case cases[] = {
        {R"({"behaviour": {"asset": "models/none"}})",
         where + "behaviour: asset \"models/none\" does not resolve to a template"},
        {R"({"extras": [{"asset": "trees/ai"}, {"asset": "broken"}]})",
         where + "extras[1]: asset \"broken\" did not load: bundle unreadable"},
        {R"({"target": {"asset": "trees/ai"}})", where + "target: an asset reference fits only a template, scene-object or registered component field"},
        {R"({"behaviour": {"asset": ""}})", where + "behaviour: \"asset\" must be a non-empty address"},
        {R"({"behaviour": {"asset": "trees/ai", "component": "X"}})", "unknown asset reference member \"component\""},
    };
    // The message is searched for, not compared whole, so text around it may differ. A document
    // that loads is reported and the remaining cases still run.
    for (const auto& c : cases) {
        try {
            ObjectTemplate::FromJson(HolderWith(c.fields));
            ADD_FAILURE() << c.fields << " loaded";
        } catch (const FormatError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }

    // A missing resolver has its own error; the address is one that the fixture's resolver would
    // have served.
    ObjectTemplate::SetAssetResolver(nullptr);
    try {
        ObjectTemplate::FromJson(HolderWith(R"({"behaviour": {"asset": "trees/ai"}})"));
        ADD_FAILURE() << "loaded without a resolver";
    } catch (const FormatError& e) {
        EXPECT_NE(std::string(e.what()).find(where + "behaviour: no asset resolver is installed to load \"trees/ai\""),
                  std::string::npos)
            << e.what();
    }
}

TEST_F(ObjectTemplateAssetTest, SceneObjectAndComponentFieldsNameTheOnePrefabOfATemplate) {
    using templatetest::Marker;
    using templatetest::PrefabHolder;
    const std::string holderJson = R"({"name": "Holder", "components": [{"type": "Test.Template.PrefabHolder", "fields":
        {"scene": {"asset": "fx/hit"}, "markers": [{"asset": "fx/hit"}, {"asset": "fx/aura"}]}}]})";
    auto holder = ObjectTemplate::FromJson(holderJson);
    EXPECT_EQ(Prefabs::Holder(), nullptr);  // loading builds no prefab
    auto* first = holder->Instantiate()->GetComponent<PrefabHolder>();
    auto* second = holder->Instantiate()->GetComponent<PrefabHolder>();

    ASSERT_TRUE(first->scene);
    EXPECT_EQ(first->scene->name(), "hit");  // named as the template
    ASSERT_EQ(first->markers.size(), 2u);
    EXPECT_EQ(first->markers[0]->gameObject(), first->scene.get());
    EXPECT_EQ(first->markers[1]->name(), "aura");
    // One prefab exists per template, not per instance, so both instances refer to the same
    // Marker.
    EXPECT_EQ(second->markers[0], first->markers[0]);
    EXPECT_EQ(first->markers[0]->awakeCount, 0);  // prefabs never wake
    EXPECT_FALSE(first->scene->activeInHierarchy());
    EXPECT_EQ(first->scene->transform()->parent()->gameObject(), Prefabs::Holder());

    // Copies of a prefab are ordinary objects that wake.
    GameObject* copy = Object::Instantiate(*first->scene);
    EXPECT_EQ(copy->GetComponent<Marker>()->awakeCount, 1);

    // The prefab goes when its template does.
    Ref<GameObject> prefab = first->scene;
    holder.reset();
    (void)Prefabs::Of(*ObjectTemplate::FromJson(R"({"name": "other"})"));
    // The check on prefab comes after another prefab has been asked for and a frame has run, not
    // straight after holder.reset(), so it does not require the removal to be immediate.
    Application::RunFrame(0.0f);
    EXPECT_FALSE(prefab);

    // A "trees/" template has no Marker at its root. The try spans loading and instantiating, so
    // the error may come from either.
    try {
        ObjectTemplate::FromJson(R"({"name": "Bad", "components": [{"type": "Test.Template.PrefabHolder", "fields":
            {"markers": [{"asset": "trees/ai"}]}}]})")
            ->Instantiate();
        ADD_FAILURE() << "a prefab without the component was accepted";
    } catch (const FormatError& e) {
        EXPECT_NE(std::string(e.what()).find("asset \"trees/ai\" has no component 'Test.Template.Marker' at its root"),
                  std::string::npos)
            << e.what();
    }
}

}  // namespace
