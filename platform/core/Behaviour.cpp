#include "platform/core/Behaviour.h"

#include "platform/core/GameObject.h"
#include "platform/core/Lifecycle.h"

namespace engine {

Behaviour::~Behaviour() { Lifecycle::OnBehaviourDestroyed(this); }

void Behaviour::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    if (gameObject()) Lifecycle::OnEnabledChanged(this);
}

void Behaviour::Update() { Lifecycle::DropHook(this, Lifecycle::Hook::Update); }
void Behaviour::FixedUpdate() { Lifecycle::DropHook(this, Lifecycle::Hook::FixedUpdate); }
void Behaviour::LateUpdate() { Lifecycle::DropHook(this, Lifecycle::Hook::LateUpdate); }
void Behaviour::OnGUI() { Lifecycle::DropHook(this, Lifecycle::Hook::OnGUI); }

bool Behaviour::isActiveAndEnabled() const { return enabled_ && gameObject() && gameObject()->activeInHierarchy(); }

}  // namespace engine
