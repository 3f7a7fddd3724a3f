// Object::Instantiate of a scene object: a copy made through the registered fields.
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Debug.h"
#include "platform/core/FieldCopy.h"
#include "platform/core/GameObject.h"
#include "platform/core/Lifecycle.h"
#include "platform/core/Object.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"
#include "platform/core/TypeRegistry.h"

namespace engine {
namespace {

struct PendingCopy {
    const Component* source;
    Component* copy;
    const TypeInfo* info;
};

class Cloner {
public:
    GameObject* Copy(const GameObject& original, Transform* parent) {
        GameObject* root = CopyObject(original, parent, true);
        const ObjectRemap remap = [this](Object* o) -> Object* {
            auto it = copies_.find(o);
            return it == copies_.end() ? nullptr : it->second;
        };
        for (const PendingCopy& p : pending_)
            CopySerializedFields(*p.info, dynamic_cast<const void*>(p.source), dynamic_cast<void*>(p.copy), remap);
        return root;
    }
    // The copy's root once made (for clean-up after a failure).
    [[nodiscard]] GameObject* root() const { return root_.get(); }

private:
    GameObject* CopyObject(const GameObject& source, Transform* parent, bool isRoot) {
        GameObject* go = GameObject::Create(isRoot ? source.name() + "(Clone)" : source.name(), parent);
        if (isRoot) root_ = go;
        Lifecycle::SetActiveSilently(go, source.activeSelf());
        go->SetLayer(source.layer());
        go->SetTag(source.tag());
        const Transform* from = source.transform();
        Transform* to = go->transform();
        to->SetLocalPosition(from->localPosition());
        to->SetLocalRotation(from->localRotation());
        to->SetLocalScale(from->localScale());
        copies_[const_cast<GameObject*>(&source)] = go;
        copies_[const_cast<Transform*>(from)] = to;
        for (std::size_t i = 1; i < source.componentCount(); ++i) {
            Component* c = source.GetComponentAt(i);
            const TypeInfo* info = TypeRegistry::FindAnywhere(std::type_index(typeid(*c)));
            if (!info || !info->componentFactory) {
                Debug::LogWarning("Instantiate: a component of '" + source.name() + "' (" + typeid(*c).name() +
                                  ") is not registered and is left out of the copy");
                continue;
            }
            Component* copy = go->AttachComponent(info->componentFactory());
            if (auto* b = dynamic_cast<const Behaviour*>(c)) static_cast<Behaviour*>(copy)->SetEnabled(b->enabled());
            copies_[c] = copy;
            pending_.push_back({c, copy, info});
        }
        for (int i = 0; i < from->childCount(); ++i) CopyObject(*from->GetChild(i)->gameObject(), to, false);
        return go;
    }

    std::unordered_map<Object*, Object*> copies_;
    std::vector<PendingCopy> pending_;
    Ref<GameObject> root_;
};

}  // namespace

GameObject* Object::Instantiate(const GameObject& original, Transform* parent) {
    Lifecycle::SuspendWaking();
    Cloner cloner;
    try {
        (void)cloner.Copy(original, parent);
    } catch (...) {
        if (GameObject* made = cloner.root()) Lifecycle::DestroyNow(made);
        Lifecycle::ResumeWaking();
        throw;
    }
    Lifecycle::ResumeWaking();
    return cloner.root();
}

}  // namespace engine
