#pragma once

#include <string>

#include "battle/core/ContainerPools.h"

namespace Project::BattleModule {

// On a character: data name -> content entity.
struct BuffDataStorage {
    StringIntDictionary* storages = nullptr;

    static void AutoReset(BuffDataStorage& c);
};

// On a content entity.
struct BuffDataStorageContent {
    // -1 kept; otherwise counted down and the entity destroyed at 0 or below.
    float duration = 0.0f;
    int intData = 0;
    float floatData = 0.0f;
    IntList* fighterData = nullptr;

    static void AutoReset(BuffDataStorageContent& c);
};

// Request on an entity of its own.
struct WriteBuffDataStorage {
    int targetEntity = 0;
    std::string dataName;
    bool writeDuration = false;
    float duration = 0.0f;
    bool writeInt = false;
    int dataInt = 0;
    bool writeFloat = false;
    float dataFloat = 0.0f;
    bool writeFighter = false;
    // Moved into the content; pooled.
    IntList* dataFighter = nullptr;

    static void AutoReset(WriteBuffDataStorage& c);
};

}  // namespace Project::BattleModule
