#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/TypeBuilder.h"

namespace Project::Atlas {

// Editor switch for atlas binding logs: an edit of the instance flag is copied into the
// class-wide one. Nothing in the application reads it.
class AtlasBindingHelper : public engine::Behaviour {
public:
    bool EnableDebugLog = false;
    static inline bool EnableAtlasDebugLog = false;

    // The editor's notice that the component's values changed.
    void OnValidate() { EnableAtlasDebugLog = EnableDebugLog; }

    static void Reflect(engine::TypeBuilder<AtlasBindingHelper>& b);
};

}  // namespace Project::Atlas
