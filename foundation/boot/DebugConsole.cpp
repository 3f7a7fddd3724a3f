#include "foundation/boot/DebugConsole.h"

#include "platform/core/TypeRegistry.h"

namespace Project {

void DebugConsole::TriggerProfile() {
    if (engine::Behaviour* overlay = profile.get()) overlay->SetEnabled(!overlay->enabled());
}

void DebugConsole::Reflect(engine::TypeBuilder<DebugConsole>& type) {
    type.Name(std::string(kTypeFullName));
    type.Field("profile", &DebugConsole::profile);
}

}  // namespace Project
