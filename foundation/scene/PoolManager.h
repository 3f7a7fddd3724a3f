#pragma once

#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/Singleton.h"
#include "platform/core/GameObject.h"
#include "platform/core/ObjectTemplate.h"
#include "platform/core/OrderedMap.h"
#include "platform/core/Ref.h"

namespace Project {

// Reusable scene objects by a string key: objects handed out are recorded per key, objects
// given back are deactivated and kept on the key's idle stack. An object stands at most once
// on the idle stacks and is never both idle and handed out. Main thread only.
class PoolManager : public Singleton<PoolManager> {
public:
    static constexpr std::string_view kTypeFullName = "Project.PoolManager";

    using ObjectList = std::vector<engine::Ref<engine::GameObject>>;

    // Forgets every key; the objects are neither deactivated nor destroyed.
    void Initialzie();
    // The top idle object of the key re-parented to `parent` (world position kept, left
    // inactive), or a new copy of `origin` under `parent`; recorded as handed out. Null only
    // when a copy is needed and `origin` is null.
    engine::GameObject* Pop(std::string_view key, const engine::ObjectTemplate* origin, engine::Transform* parent);
    // For a key that was popped before and an alive `go`: deactivates it, takes it off the
    // handed-out list and puts it on the idle stack (once).
    void Push(std::string_view key, engine::GameObject* go);
    // includeUnuse: a new list of the idle objects, top first; else the live handed-out list
    // itself. A new empty list for a key without that entry.
    std::shared_ptr<ObjectList> GetList(std::string_view key, bool includeUnuse);
    void RecycleList(std::string_view key);
    void RecycleAll();
    // RecycleAll, then destroys every idle object.
    void ClearAll();

private:
    void PutIdle(ObjectList& stack, engine::GameObject* go);
    static void Forget(ObjectList& list, const engine::GameObject* go);

    engine::OrderedMap<std::string, ObjectList> pool_;                   // idle stacks, top last
    engine::OrderedMap<std::string, std::shared_ptr<ObjectList>> list_;  // handed out
    std::set<const engine::ObjectLife*> idle_;                           // on some idle stack
};

}  // namespace Project
