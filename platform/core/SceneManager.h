#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/core/Event.h"

namespace engine {

class Scene;
class TypeRegistry;

enum class LoadSceneMode { Single, Additive };

// The loaded scenes, the active scene (where new root objects go) and the persistent scene
// that DontDestroyOnLoad moves objects to. There is always an active scene.
class SceneManager {
public:
    using SceneLoaded = std::function<void(Scene*, LoadSceneMode)>;

    [[nodiscard]] static Scene* GetActiveScene();
    // Makes a loaded scene active; false for null, unloaded or the persistent scene.
    static bool SetActiveScene(Scene* scene);

    // A new empty scene, loaded additively (it does not become active).
    static Scene* CreateScene(std::string name);
    // Keeps a scene document (JSON) under a name for LoadScene(name).
    static void RegisterSceneDocument(std::string name, std::string json);
    // Loads the document registered under `name`; throws FormatError when none is or when the
    // document is bad (nothing is unloaded then).
    static Scene* LoadScene(std::string_view name, LoadSceneMode mode = LoadSceneMode::Single,
                            const TypeRegistry* registry = nullptr);
    // Builds a scene from a document: {"objects": [object, ...]}. Single mode first unloads
    // every loaded scene but the persistent one and makes the new scene active. The objects
    // get Awake/OnEnable, then the scene-loaded callbacks run.
    static Scene* LoadSceneFromJson(std::string name, std::string_view json,
                                    LoadSceneMode mode = LoadSceneMode::Single,
                                    const TypeRegistry* registry = nullptr);
    // Destroys the scene's objects at once and forgets it; the active scene moves to another
    // loaded scene (a new empty one when none is left). The persistent scene cannot be unloaded.
    static bool UnloadScene(Scene* scene);

    // Loaded scenes, the persistent scene not counted.
    [[nodiscard]] static int sceneCount();
    [[nodiscard]] static Scene* GetSceneAt(int index);
    [[nodiscard]] static Scene* GetSceneByName(std::string_view name);
    // The scene of DontDestroyOnLoad objects, named "DontDestroyOnLoad".
    [[nodiscard]] static Scene* persistentScene();

    // Subscribes to scene loads; returns a token for RemoveSceneLoaded.
    static int AddSceneLoaded(SceneLoaded callback);
    static void RemoveSceneLoaded(int token);
    // The same callback, removed when the answered subscription goes.
    [[nodiscard]] static Subscription SubscribeSceneLoaded(SceneLoaded callback);
};

}  // namespace engine
