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

bool Behaviour::isActiveAndEnabled() const { return enabled_ && gameObject() && gameObject()->activeInHierarchy(); }

}  // namespace engine
