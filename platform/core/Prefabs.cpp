#include "platform/core/Prefabs.h"

#include <algorithm>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "platform/core/ObjectTemplate.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"

namespace engine {
namespace {

struct Entry {
    Ref<ObjectTemplate> source;
    Ref<GameObject> prefab;
};

struct PrefabState {
    Ref<GameObject> holder;
    std::vector<Entry> entries;
};

PrefabState& State() {
    static PrefabState state;
    return state;
}

Transform* EnsureHolder() {
    auto& s = State();
    if (!s.holder) {
        GameObject* holder = GameObject::Create("Prefabs");
        holder->SetActive(false);
        Object::DontDestroyOnLoad(holder);
        s.holder = holder;
    }
    return s.holder->transform();
}

}  // namespace

GameObject* Prefabs::Of(const ObjectTemplate& original) {
    auto& s = State();
    // Entries of gone templates (or of prefabs destroyed with the scenes) are dropped.
    std::erase_if(s.entries, [](const Entry& e) {
        if (e.source && e.prefab) return false;
        if (GameObject* orphan = e.prefab.get()) Object::Destroy(orphan);
        return true;
    });
    for (const Entry& e : s.entries)
        if (e.source.get() == &original) return e.prefab.get();
    GameObject* prefab = original.Instantiate(EnsureHolder());
    prefab->SetName(original.name());
    s.entries.push_back({Ref<ObjectTemplate>(const_cast<ObjectTemplate*>(&original)), Ref<GameObject>(prefab)});
    return prefab;
}

GameObject* Prefabs::Holder() { return State().holder.get(); }

}  // namespace engine
