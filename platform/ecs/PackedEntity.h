#pragma once

namespace ecs {

// An entity id together with the generation it had when packed; a stale one no longer unpacks.
struct PackedEntity {
    int id = -1;
    int generation = 0;

    friend bool operator==(const PackedEntity&, const PackedEntity&) = default;
};

}  // namespace ecs
