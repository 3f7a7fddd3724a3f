/*
 * Checks that a boot component loads its listed templates, places each instance under its parent
 * with a reset local transform and then removes itself, and that a debug console toggles the
 * behaviour it is given. The fixture writes the templates and a catalog naming them to disk, then
 * points Addressables at that catalog before the test body runs. The tests either run application
 * frames and look at the resulting scene, or call the placement function directly.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <glm/gtc/quaternion.hpp>
#include <string>

#include "foundation/assets/AssetManager.h"
#include "foundation/boot/BootBehaviour.h"
#include "foundation/boot/DebugConsole.h"
#include "platform/assets/Addressables.h"
#include "platform/assets/AssetTestSupport.h"
#include "platform/assets/ContentCatalog.h"
#include "platform/assets/Sha256.h"
#include "platform/assets/SpriteAtlasManager.h"
#include "platform/core/Application.h"
#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "platform/core/MainThreadQueue.h"
#include "platform/core/ObjectTemplate.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"

namespace {

using Project::BootBehaviour;

// A local content folder with two templates, the asset service reading it as its built-in catalog.
class BootBehaviourTest : public assettest::AssetTest {
protected:
    void SetUp() override {
        AssetTest::SetUp();
        assets::ContentCatalog catalog;
        catalog.id = "boot";
        // Position, rotation and scale all differ from identity, so the reset check on the panel
        // would fail if the template's own values survived.
        Add(catalog, "ui/panel.prefab", R"({"name":"Panel","transform":{"position":[1,2,3],"euler":[10,20,30],"scale":[2,2,2]}})");
        // The template says active, so an inactive instance can have got that state only from
        // activeOnLoaded.
        Add(catalog, "ui/hidden.prefab", R"({"name":"Hidden","active":true,"transform":{"position":[4,5,6]}})");
        // Written after both Add calls, because the JSON holds just the entries pushed so far.
        assettest::WriteFile(folder_ / "content" / "catalog.json", catalog.ToJson());
        assets::AddressablesSettings settings = assets::Addressables::settings();
        settings.builtInCatalogPath = folder_ / "content" / "catalog.json";
        assets::Addressables::Configure(settings);
    }

    // The address doubles as the path below the content folder, and the same JSON goes to the file
    // and to the entry, so the two agree.
    void Add(assets::ContentCatalog& catalog, const std::string& address, const std::string& json) {
        assettest::WriteFile(folder_ / "content" / address, json);
        catalog.entries.push_back(assettest::Entry(address, address, json, assets::AssetKind::ObjectTemplate));
    }

    // This name hides the namespace function inside the class, which is why Add has to write
    // assettest::Entry in full.
    static std::shared_ptr<BootBehaviour::DynamicLoading> Entry(std::string id, engine::Transform* parent, bool active) {
        auto entry = std::make_shared<BootBehaviour::DynamicLoading>();
        entry->assetId = std::move(id);
        entry->parent = parent;
        entry->activeOnLoaded = active;
        return entry;
    }

    static void ExpectResetLocalTransform(const engine::GameObject* instance) {
        const engine::Transform* t = instance->transform();
        EXPECT_EQ(t->localPosition(), glm::vec3(0.0f));
        EXPECT_NEAR(glm::angle(t->localRotation()), 0.0f, 1e-5f);
        EXPECT_EQ(t->localScale(), glm::vec3(1.0f));
    }

};

TEST_F(BootBehaviourTest, PlacesEveryLoadedTemplateAndRemovesItself) {
    engine::GameObject* holder = engine::GameObject::Create("holder");
    // With a scaled, turned and moved holder, local and world values differ, so the panel passes
    // only if its local transform is the one reset.
    holder->transform()->SetLocalScale(glm::vec3(3.0f));
    holder->transform()->SetLocalEulerAngles(glm::vec3(0.0f, 45.0f, 90.0f));
    holder->transform()->SetLocalPosition(glm::vec3(7.0f, 0.0f, 0.0f));

    engine::GameObject* bootObject = engine::GameObject::Create("boot");
    auto* boot = bootObject->AddComponent<BootBehaviour>();
    // The mixed-case id has to match the lower-case catalog address; the null entry and the empty
    // id must add no child; the entry without a parent must become a root object.
    boot->dynamicLoadings = {Entry("UI/Panel.PREFAB", holder->transform(), true), nullptr,
                             Entry("", holder->transform(), true), Entry("ui/hidden.prefab", nullptr, false)};
    // A Ref turns false once its object is destroyed, whereas the raw pointer would dangle after
    // the first frame.
    const engine::Ref<engine::GameObject> bootRef(bootObject);

    engine::Application::RunFrame(1.0f / 30.0f);
    EXPECT_FALSE(bootRef);  // gone at the end of its first frame
    for (int i = 0; i < 5; ++i) engine::Application::RunFrame(1.0f / 30.0f);

    ASSERT_EQ(holder->transform()->childCount(), 1);
    const engine::GameObject* panel = holder->transform()->GetChild(0)->gameObject();
    EXPECT_EQ(panel->name(), "Panel(Clone)");
    EXPECT_TRUE(panel->activeSelf());
    ExpectResetLocalTransform(panel);

    const engine::GameObject* hidden = engine::SceneManager::GetActiveScene()->Find("Hidden(Clone)");
    ASSERT_NE(hidden, nullptr);
    EXPECT_EQ(hidden->transform()->parent(), nullptr);
    EXPECT_FALSE(hidden->activeSelf());
    ExpectResetLocalTransform(hidden);
}

// A template that fails to load is only the asset service's warning; the others still arrive.
// Disabled: the asset service's failed-load path currently crashes (AssetManager::LoadAssetObjectAsync).
TEST_F(BootBehaviourTest, FailedTemplateLeavesTheOthersPlaced) {
    auto* boot = engine::GameObject::Create("boot")->AddComponent<BootBehaviour>();
    boot->dynamicLoadings = {Entry("ui/missing.prefab", nullptr, true), Entry("ui/panel.prefab", nullptr, true)};
    for (int i = 0; i < 5; ++i) engine::Application::RunFrame(1.0f / 30.0f);
    EXPECT_NE(engine::SceneManager::GetActiveScene()->Find("Panel(Clone)"), nullptr);
    EXPECT_TRUE(log.Contains(engine::LogType::Warning, "ui/missing.prefab"));
}

TEST_F(BootBehaviourTest, ParentDestroyedBeforePlacementGivesARootObject) {
    engine::GameObject* holder = engine::GameObject::Create("holder");
    auto loaded = engine::ObjectTemplate::FromJson(R"({"name":"Late","transform":{"scale":[5,5,5]}})");
    // Taken while the holder is alive; destroying the holder takes its transform along, so the Ref
    // is empty by the time PlaceLoaded reads it.
    const engine::Ref<engine::Transform> parent(holder->transform());
    engine::Object::DestroyImmediate(holder);

    engine::GameObject* instance = BootBehaviour::PlaceLoaded(loaded.get(), parent, true);
    ASSERT_NE(instance, nullptr);
    EXPECT_EQ(instance->transform()->parent(), nullptr);
    ExpectResetLocalTransform(instance);
    EXPECT_EQ(BootBehaviour::PlaceLoaded(nullptr, nullptr, true), nullptr);
}

// Stands in for the developer tools' profiler overlay, which the foundation never includes.
class ProfileOverlay : public engine::Behaviour {};

// There is no fixture here, so Reset is called at both ends to keep objects from crossing into or
// out of this test.
TEST(DebugConsoleTest, TriggerProfileFlipsTheOverlay) {
    engine::Application::Reset();
    engine::GameObject* object = engine::GameObject::Create("console");
    auto* console = object->AddComponent<Project::DebugConsole>();
    console->TriggerProfile();  // no overlay: nothing happens

    auto* overlay = object->AddComponent<ProfileOverlay>();
    console->profile = overlay;
    // Each call inverts the flag: the overlay starts enabled, is off after this call and on again
    // after the next.
    console->TriggerProfile();
    EXPECT_FALSE(overlay->enabled());
    console->TriggerProfile();
    EXPECT_TRUE(overlay->enabled());
    engine::Application::Reset();
}

}  // namespace
