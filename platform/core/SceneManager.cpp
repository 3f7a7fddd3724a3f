#include "platform/core/SceneManager.h"

#include <algorithm>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/core/Debug.h"
#include "platform/core/Errors.h"
#include "platform/core/Event.h"
#include "platform/core/GameObject.h"
#include "platform/core/Lifecycle.h"
#include "platform/core/ObjectDocument.h"
#include "platform/core/Scene.h"

namespace engine {
namespace {

struct SceneState {
    std::vector<std::unique_ptr<Scene>> loaded;
    std::unique_ptr<Scene> persistent;
    Scene* active = nullptr;
    int nextHandle = 1;
    Event<Scene*, LoadSceneMode> sceneLoaded;
    std::unordered_map<std::string, std::string> documents;
};

SceneState& State() {
    static SceneState state;
    return state;
}

}  // namespace

// Scene construction needs the friend access of SceneManager.
class SceneFactory {
public:
    static std::unique_ptr<Scene> Make(std::string name);
};

namespace {

void EnsureScenes();

}  // namespace

Scene* SceneManager::GetActiveScene() {
    EnsureScenes();
    return State().active;
}

bool SceneManager::SetActiveScene(Scene* scene) {
    auto& s = State();
    auto it = std::find_if(s.loaded.begin(), s.loaded.end(), [&](const auto& p) { return p.get() == scene; });
    if (!scene || it == s.loaded.end()) return false;
    s.active = scene;
    return true;
}

Scene* SceneManager::CreateScene(std::string name) {
    EnsureScenes();
    auto& s = State();
    s.loaded.push_back(SceneFactory::Make(std::move(name)));
    return s.loaded.back().get();
}

void SceneManager::RegisterSceneDocument(std::string name, std::string json) {
    State().documents[std::move(name)] = std::move(json);
}

Scene* SceneManager::LoadScene(std::string_view name, LoadSceneMode mode, const TypeRegistry* registry) {
    auto& docs = State().documents;
    auto it = docs.find(std::string(name));
    if (it == docs.end()) throw FormatError("no scene document named '" + std::string(name) + "'");
    const std::string json = it->second;
    return LoadSceneFromJson(std::string(name), json, mode, registry);
}

Scene* SceneManager::LoadSceneFromJson(std::string name, std::string_view json, LoadSceneMode mode,
                                       const TypeRegistry* registry) {
    // Check the whole document before anything is unloaded.
    ObjectDocument document = ObjectDocument::ParseScene(json, registry);
    EnsureScenes();
    auto& s = State();
    std::vector<Scene*> old;
    if (mode == LoadSceneMode::Single)
        for (const auto& p : s.loaded) old.push_back(p.get());
    Scene* scene = CreateScene(std::move(name));
    if (mode == LoadSceneMode::Single) {
        s.active = scene;
        for (Scene* o : old) UnloadScene(o);
    }
    document.Build(nullptr, scene, false);
    s.sceneLoaded.Invoke(scene, mode);
    return scene;
}

bool SceneManager::UnloadScene(Scene* scene) {
    auto& s = State();
    auto it = std::find_if(s.loaded.begin(), s.loaded.end(), [&](const auto& p) { return p.get() == scene; });
    if (!scene || it == s.loaded.end()) return false;
    while (!scene->roots_.empty()) Lifecycle::DestroyRootForUnload(scene, scene->roots_.back().get());
    scene->loaded_ = false;
    // The scene may have been removed by a hook; find it again.
    it = std::find_if(s.loaded.begin(), s.loaded.end(), [&](const auto& p) { return p.get() == scene; });
    if (it != s.loaded.end()) s.loaded.erase(it);
    if (s.active == scene) {
        s.active = nullptr;
        EnsureScenes();
    }
    return true;
}

int SceneManager::sceneCount() {
    EnsureScenes();
    return static_cast<int>(State().loaded.size());
}

Scene* SceneManager::GetSceneAt(int index) {
    EnsureScenes();
    auto& loaded = State().loaded;
    if (index < 0 || index >= static_cast<int>(loaded.size())) return nullptr;
    return loaded[static_cast<std::size_t>(index)].get();
}

Scene* SceneManager::GetSceneByName(std::string_view name) {
    EnsureScenes();
    for (const auto& p : State().loaded)
        if (p->name() == name) return p.get();
    return nullptr;
}

Scene* SceneManager::persistentScene() {
    EnsureScenes();
    return State().persistent.get();
}

namespace {

// A failing callback is logged and the others still run.
SceneManager::SceneLoaded LoggingFailures(SceneManager::SceneLoaded callback) {
    return [callback = std::move(callback)](Scene* scene, LoadSceneMode mode) {
        try {
            callback(scene, mode);
        } catch (const std::exception& e) {
            Debug::LogError(std::string("Exception in a scene-loaded callback: ") + e.what());
        }
    };
}

}  // namespace

int SceneManager::AddSceneLoaded(SceneLoaded callback) { return State().sceneLoaded.AddListener(LoggingFailures(std::move(callback))); }

Subscription SceneManager::SubscribeSceneLoaded(SceneLoaded callback) {
    return State().sceneLoaded.Subscribe(LoggingFailures(std::move(callback)));
}

void SceneManager::RemoveSceneLoaded(int token) { State().sceneLoaded.RemoveListener(token); }

namespace {

void EnsureScenes() {
    auto& s = State();
    if (!s.persistent) s.persistent = SceneFactory::Make("DontDestroyOnLoad");
    if (!s.active) {
        if (s.loaded.empty()) s.loaded.push_back(SceneFactory::Make("Untitled"));
        s.active = s.loaded.front().get();
    }
}

}  // namespace

std::unique_ptr<Scene> SceneFactory::Make(std::string name) {
    return std::unique_ptr<Scene>(new Scene(std::move(name), State().nextHandle++));
}

void Lifecycle::ResetScenes() {
    auto& s = State();
    std::vector<Scene*> scenes;
    for (const auto& p : s.loaded) scenes.push_back(p.get());
    for (Scene* scene : scenes) SceneManager::UnloadScene(scene);
    if (s.persistent) {
        while (!s.persistent->roots_.empty()) DestroyRootForUnload(s.persistent.get(), s.persistent->roots_.back().get());
    }
    s.loaded.clear();
    s.persistent.reset();
    s.active = nullptr;
    s.sceneLoaded.RemoveAllListeners();
    s.documents.clear();
}

}  // namespace engine
