#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec3.hpp>
#include <nlohmann/json.hpp>

#include "platform/core/Value.h"

namespace engine {

class GameObject;
class ObjectTemplate;
class Scene;
class Transform;
class TypeRegistry;
struct FieldInfo;
struct TypeInfo;

// A checked tree of object descriptions from a template or scene document (the shape is
// described with ObjectTemplate), ready to be built into game objects any number of times.
class ObjectDocument {
public:
    struct FieldValue {
        const FieldInfo* field = nullptr;
        nlohmann::json json;
        // Every instance is given the same value: a scalar, or one the field lets instances
        // share (FieldInfo::share) that names no object of the instance.
        bool sameForEveryInstance = false;
        // That value, decoded (and shared) once, at the first instance.
        mutable std::optional<Value> decoded;
    };
    struct ComponentNode {
        const TypeInfo* type = nullptr;
        std::vector<FieldValue> fields;
        // The component's place in the document, for messages: "'Root'/'Child' Type.Name".
        std::string where;
    };
    struct Node {
        std::string name;
        bool active = true;
        int layer = 0;
        std::string tag = "Untagged";
        glm::vec3 position{0.0f};
        glm::vec3 euler{0.0f};
        glm::vec3 scale{1.0f};
        std::vector<ComponentNode> components;
        std::vector<Node> children;
    };

    // One object tree; references are paths below its root. Throws FormatError.
    static ObjectDocument ParseTemplate(std::string_view json, const TypeRegistry* registry);
    // {"objects": [...]}; references are paths that start with a root's name. Throws FormatError.
    static ObjectDocument ParseScene(std::string_view json, const TypeRegistry* registry);

    // Builds the objects under `parent`, or at the root of `scene` when parent is null, then
    // sends Awake/OnEnable. With `cloneNames` the roots get "(Clone)" appended. A failure
    // removes everything built and throws FormatError.
    std::vector<GameObject*> Build(Transform* parent, Scene* scene, bool cloneNames) const;

    [[nodiscard]] const std::vector<Node>& roots() const noexcept { return roots_; }

private:
    const TypeRegistry* registry_ = nullptr;
    bool pathsFromRootName_ = false;
    std::vector<Node> roots_;
    // Template assets named by {"asset": address} fields, by address; filled by the checking
    // build when the document is read and held as long as the document.
    mutable std::map<std::string, std::shared_ptr<ObjectTemplate>> assets_;
};

}  // namespace engine
