#pragma once

#include <string>

#include "platform/core/Object.h"
#include "platform/core/Ref.h"
#include "platform/core/TypeBuilder.h"

namespace fx {

class PlayableDirector;

// A clip's reference to a scene object that the playing director supplies
// ("fx.ExposedReference"): the director's reference table entry named `exposedName`, else
// `defaultValue`. Fields: exposedName, defaultValue.
struct ExposedReference {
    std::string exposedName;
    engine::Ref<engine::Object> defaultValue;

    // Null when neither the resolver's table nor the default holds a live object.
    [[nodiscard]] engine::Object* Resolve(const PlayableDirector* resolver) const;
    template <class T>
    [[nodiscard]] T* Resolve(const PlayableDirector* resolver) const {
        return dynamic_cast<T*>(Resolve(resolver));
    }

    static void Reflect(engine::TypeBuilder<ExposedReference>& b);
};

// One entry of a director's reference table ("fx.ExposedReferenceEntry").
struct ExposedReferenceEntry {
    std::string name;
    engine::Ref<engine::Object> value;

    static void Reflect(engine::TypeBuilder<ExposedReferenceEntry>& b);
};

}  // namespace fx
