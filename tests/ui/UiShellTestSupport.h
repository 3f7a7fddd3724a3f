/*
 * Sets up a small UI scene around a real controller for the shell tests. AddView and AddTemplate
 * only collect documents in a map; Start writes them as a built-in catalog, initializes the asset
 * system from it and then builds the scene, so it has to come after them. Tests then call the
 * controller and let time pass with RunUntil or Frames, which run engine frames by hand. The
 * blocker and loading objects start inactive, and tests read their active flags to see whether the
 * controller has switched them off again.
 */
#pragma once

#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "foundation/assets/AssetManager.h"
#include "platform/assets/AssetTestSupport.h"
#include "platform/core/Application.h"
#include "platform/core/GameObject.h"
#include "platform/core/Routine.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/statemachine/StateMachine.h"
#include "platform/ui/RectTransform.h"
#include "ui/UIViewController.h"
#include "ui/ViewIds.h"

namespace uishelltest {

using assettest::Entry;

// One view template: its id, order, state-machine variables and states, and children.
struct ViewSpec {
    ViewSpec(std::string viewId) : id(std::move(viewId)) {}  // NOLINT: ids convert implicitly

    std::string id;
    int layerOrder = 0;
    std::string variables = "[]";
    // The lone state has no way out, so such a machine counts as finished; a toast that has to
    // stay open needs states that wait for an event.
    std::string states = R"([{"name": "Idle"}])";
    std::string children = "[]";
    std::string extraFields;  // more UIView fields, each followed by ","
    bool rect = true;
};

// A controller under a UI root with cameras, and view templates served by the built-in catalog.
class UiShellTest : public assettest::AssetTest {
protected:
    void SetUp() override {
        AssetTest::SetUp();
    }
    void TearDown() override {
        // Pending routines go first, before the engine state they may still refer to is reset; the
        // server goes last, after the asset clean-up.
        engine::Routines::Clear();
        engine::Application::Reset();
        AssetTest::TearDown();
        server_.reset();
    }

    // The template of a view as a document.
    static std::string ViewJson(const ViewSpec& v) {
        // "UI/Test/A.prefab" becomes "A.prefab" and then "A". Without a slash rfind gives npos,
        // npos + 1 wraps to 0 and the whole id is used.
        const std::string name = v.id.substr(v.id.rfind('/') + 1);
        // The parts are pasted in unescaped, so variables, states and children must each be valid
        // JSON, and an id must not contain quotes.
        return R"({"name": ")" + name.substr(0, name.find('.')) + R"(", "components": [)" +
               (v.rect ? R"({"type": "ui.RectTransform"}, )" : "") + R"({"type": "Project.UIView", "fields": {)" + v.extraFields +
               R"("assetId": ")" + v.id + R"(", "layerOrder": )" + std::to_string(v.layerOrder) + R"(, "uiViewChildren": )" +
               v.children + R"(}}, {"type": "fsm.StateMachine", "fields": {"variables": )" + v.variables +
               R"(, "asset": {"states": )" + v.states + "}}}]}";
    }
    // A second template for the same address replaces the first.
    void AddTemplate(const std::string& address, const std::string& json) { files_[address] = json; }
    void AddView(const ViewSpec& v) { AddTemplate(Project::ViewIds::Address(v.id), ViewJson(v)); }

    // Writes the catalog and builds the scene: the controller with its four references. Local
    // templates load inside the call; with `served` they are downloaded from a local server
    // over frames.
    Project::UIViewController* Start(bool served = false) {
        assets::ContentCatalog catalog;
        catalog.id = "ui";
        if (served) {
            server_ = std::make_unique<assettest::ContentServer>();
            catalog.base = server_->Url("/files");
        }
        for (const auto& [address, bytes] : files_) {
            // Numbering the files, from 0.prefab on, avoids turning the slashes of an address into
            // folders.
            const std::string file = std::to_string(catalog.entries.size()) + ".prefab";
            testsupport::WriteFile(folder_ / "builtin" / file, bytes);
            if (server_) server_->Serve("/files/" + file, bytes);
            catalog.entries.push_back(Entry(address, file, bytes, assets::AssetKind::ObjectTemplate));
        }
        testsupport::WriteFile(folder_ / "builtin" / "catalog.json", catalog.ToJson());
        // A copy is changed and handed back through Configure, which has to happen before
        // InitializeAsync so that it starts from the new catalog path.
        auto settings = assets::Addressables::settings();
        settings.builtInCatalogPath = folder_ / "builtin" / "catalog.json";
        assets::Addressables::Configure(settings);
        auto init = assets::Addressables::InitializeAsync();
        init.WaitForCompletion();

        auto* root = engine::GameObject::Create("UIRoot");
        auto* canvas = engine::GameObject::Create("Canvas", root->transform());
        auto* world = engine::GameObject::Create("World", root->transform());
        auto* worldCamera = engine::GameObject::Create("WorldCamera", root->transform())->AddComponent<render::Camera>();
        auto* uiCamera = engine::GameObject::Create("UICamera", root->transform())->AddComponent<render::Camera>();
        blocker_ = engine::GameObject::Create("Blocker", root->transform());
        blocker_->SetActive(false);
        loading_ = engine::GameObject::Create("Loading", root->transform());
        loading_->SetActive(false);
        auto* holder = engine::GameObject::Create("UIViewController", root->transform());
        // The holder is inactive while the component is added and its references are set, so the
        // controller does not become active with some of them still null.
        holder->SetActive(false);
        controller_ = holder->AddComponent<Project::UIViewController>();
        controller_->uGUIParent = canvas->AddComponent<ui::RectTransform>();
        controller_->worldParent = world->transform();
        controller_->WorldCamera = worldCamera;
        controller_->UICamera = uiCamera;
        controller_->blocker = blocker_;
        controller_->resourceLoading = loading_;
        holder->SetActive(true);
        return controller_;
    }

    // Runs frames until the condition holds (at most `limit`, a millisecond apart, so that
    // served templates arrive).
    template <class Condition>
    bool RunUntil(Condition&& done, int limit = 3000) {
        // Tests the condition before each frame, so one that already holds costs no frame; the
        // check after the loop covers the final frame.
        for (int i = 0; i < limit; ++i) {
            if (done()) return true;
            engine::Application::RunFrame(0.1f);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return done();
    }
    static void Frames(int count, float dt = 0.1f) {
        for (int i = 0; i < count; ++i) engine::Application::RunFrame(dt);
    }
    Project::UIView* View(const std::string& id) const { return controller_->FindRegisteredView(id); }
    static std::vector<std::string> IdsOf(const Project::UIViewController::ViewList& views) {
        std::vector<std::string> ids;
        for (auto* v : views) ids.push_back(v ? v->assetId : "null");
        return ids;
    }

    std::unique_ptr<assettest::ContentServer> server_;
    std::map<std::string, std::string> files_;
    // Null until Start has run; these pointers do not own their objects, which belong to the
    // scene.
    Project::UIViewController* controller_ = nullptr;
    engine::GameObject* blocker_ = nullptr;
    engine::GameObject* loading_ = nullptr;
};

}  // namespace uishelltest
