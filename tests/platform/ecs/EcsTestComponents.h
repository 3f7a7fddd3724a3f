#pragma once

#include <string>
#include <vector>

#include "platform/ecs/Filter.h"

namespace ecstest {

struct Position {
    float x = 0;
    float y = 0;
};

// No reset hook: value-initialised on removal.
struct Named {
    std::string name;
    int value = 0;
};

// Reset hook that touches only master, like a buff header.
struct Header {
    int master = 0;
    int sourcer = 0;
    std::string uniqueName;

    static inline int resets = 0;
    static void AutoReset(Header& header) {
        header.master = -1;
        ++resets;
    }
};

struct TagA {};
struct TagB {};

inline std::vector<int> Collect(const ecs::Filter& filter) {
    std::vector<int> entities;
    for (int entity : filter) entities.push_back(entity);
    return entities;
}

}  // namespace ecstest
