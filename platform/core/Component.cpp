#include "platform/core/Component.h"

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"

namespace engine {
namespace {
const std::string& NoName() {
    static const std::string empty;
    return empty;
}
}  // namespace

Transform* Component::transform() const { return gameObject_ ? gameObject_->transform() : nullptr; }

const std::string& Component::name() const { return gameObject_ ? gameObject_->name() : NoName(); }

void Component::SetName(std::string name) {
    if (gameObject_) gameObject_->SetName(std::move(name));
}

const std::string& Component::tag() const { return gameObject_ ? gameObject_->tag() : NoName(); }

}  // namespace engine
