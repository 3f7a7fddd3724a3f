#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

namespace ecs {
class World;
}  // namespace ecs

namespace Project::BattleModule {

// The generation each death note had when a search put its id in a list, by list. A note
// destroyed at the end of a tick frees its id, and the ECS hands that id to the next new
// entity, often the next note: a listed id whose generation differs from the recorded one
// names that newer entity, never the note the list was given. Ids of lists no search wrote
// (a tree asset's own values) are taken as they are.
class ListedDeathNotes {
public:
    using List = std::vector<int32_t>;

    // Before a search writes to `list`: removes the entries whose note is gone and whose id
    // now names another entity, as they would name that entity.
    void RemoveStale(const ecs::World& world, const std::shared_ptr<List>& list);
    // After the search: records the generation of every entry of `list`.
    void Record(const ecs::World& world, const std::shared_ptr<List>& list);
    // Whether `entity`, an entry of `list`, still names what the list was given.
    [[nodiscard]] bool Current(const ecs::World& world, const List* list, int entity) const;

private:
    struct Generations {
        std::weak_ptr<List> list;
        std::unordered_map<int, int> byEntity;
    };
    // The record of `list`, when it is that list's (not one of a list gone at the same address).
    [[nodiscard]] const Generations* Find(const List* list) const;

    std::unordered_map<const List*, Generations> lists_;
};

}  // namespace Project::BattleModule
