#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/core/Object.h"

namespace engine {

class GameObject;
class ObjectDocument;
class Transform;
class TypeRegistry;

// A loaded template asset: a tree of objects with components and their fields, read from a
// JSON document and checked when loaded. Document shape of one object:
//   {"name": "Enemy", "active": true, "layer": 0, "tag": "Untagged",
//    "transform": {"position": [x, y, z], "euler": [x, y, z], "scale": [x, y, z]},
//    "components": [{"type": "Project.Mover", "fields": {"speed": 2.5}}],
//    "children": [ ...objects... ]}
// Everything but "name" may be left out. A field that refers to an object of the same
// template is written {"ref": "Child/Grandchild"} (a path of names below the root; "" is the
// root), optionally with "component": "Full.Type.Name"; instances refer to their own objects.
// A field of template type may name another template asset instead: {"asset": "address"}.
// It is loaded through the asset resolver when the document is read and kept alive by it. In
// a scene-object or component field the same names that template's prefab (see Prefabs), or
// the prefab's root component of the field's type.
class ObjectTemplate final : public Object {
public:
    // Loads the template at an address; null (or an exception) when there is none.
    using AssetResolver = std::function<std::shared_ptr<ObjectTemplate>(std::string_view address)>;
    // Installed by the asset layer; an empty resolver removes it. Thread-safe.
    static void SetAssetResolver(AssetResolver resolver);
    [[nodiscard]] static AssetResolver GetAssetResolver();

    // Throws FormatError naming what is wrong (bad JSON, unknown component type or field,
    // a value that does not fit its field, a reference to no object of the template).
    static std::shared_ptr<ObjectTemplate> FromJson(std::string_view json, const TypeRegistry* registry = nullptr);
    static std::shared_ptr<ObjectTemplate> FromFile(const std::string& path, const TypeRegistry* registry = nullptr);
    ~ObjectTemplate() override;

    // A new instance under `parent` (the active scene's root when null), named after the
    // template with "(Clone)" appended; its objects get Awake/OnEnable once all fields are set.
    GameObject* Instantiate(Transform* parent = nullptr) const;

private:
    explicit ObjectTemplate(std::unique_ptr<ObjectDocument> document);
    std::unique_ptr<ObjectDocument> document_;
};

}  // namespace engine
