#pragma once

#include <string_view>

#include "platform/core/Behaviour.h"
#include "platform/core/TypeBuilder.h"

namespace Project {

// An editor-only marker component; it does nothing in the application.
class EditorPreloadAssets : public engine::Behaviour {
public:
    static constexpr std::string_view kTypeFullName = "Project.EditorPreloadAssets";

    static void Reflect(engine::TypeBuilder<EditorPreloadAssets>& type) { type.Name(std::string(kTypeFullName)); }

protected:
    void Start() override {}
};

}  // namespace Project
