#pragma once

#include <string>

#include "battle/core/BuffComponents.h"
#include "battle/core/SpecialBuffComponents.h"
#include "platform/ecs/Pool.h"

namespace Project::BattleModule {

// Whether a fighter's resistance marks refuse a new mark or injury-invalid buff. The marks are
// tried in the order they were applied and the first that resists decides: a named one resists
// a request of exactly its name (its bits are not looked at); an unnamed All one a request
// whose bits are all among its own; an unnamed Any one a request that shares a bit with it.
// Bits compare as plain ints, so injury-invalid bits meet mark bits of the same value.
class ResistanceCheck {
public:
    void Init(ecs::World& world);
    [[nodiscard]] bool Resists(int target, const std::string& name, int value) const;

    ecs::Pool<BuffDataHeader>* BuffDataHeaderPool = nullptr;
    ecs::Pool<ResistanceBuffMark>* ResistanceBuffMarkPool = nullptr;
    ecs::Pool<ResistanceBuffMarkData>* ResistanceBuffMarkDataPool = nullptr;
};

}  // namespace Project::BattleModule
