#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class GameObject;

// A set of root game objects, owned by the scene. Scenes are made and owned by SceneManager.
class Scene {
public:
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    [[nodiscard]] const std::string& name() const noexcept { return name_; }
    [[nodiscard]] int handle() const noexcept { return handle_; }
    // False once the scene is unloaded.
    [[nodiscard]] bool isLoaded() const noexcept { return loaded_; }
    [[nodiscard]] std::size_t rootCount() const noexcept { return roots_.size(); }
    [[nodiscard]] std::vector<GameObject*> GetRootGameObjects() const;
    // The first object at a "/"-separated path of names from the root ("Root/Child").
    [[nodiscard]] GameObject* Find(const std::string& path) const;

private:
    friend class SceneManager;
    friend class SceneFactory;
    friend class Lifecycle;
    Scene(std::string name, int handle);

    std::string name_;
    int handle_ = 0;
    bool loaded_ = true;
    std::vector<std::unique_ptr<GameObject>> roots_;
};

}  // namespace engine
