#include "platform/core/Transform.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/mat3x3.hpp>

#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "platform/core/Lifecycle.h"
#include "platform/core/Scene.h"

namespace engine {
namespace {

float WrapDegrees(float degrees) {
    if (!std::isfinite(degrees)) return 0.0f;
    float d = std::fmod(degrees, 360.0f);
    if (d < 0.0f) d += 360.0f;
    // Rounding can leave 359.99998 for a zero angle.
    if (d >= 360.0f - 1e-4f) d = 0.0f;
    return d;
}

glm::vec3 SafeDivide(const glm::vec3& a, const glm::vec3& b) {
    glm::vec3 out;
    for (int i = 0; i < 3; ++i) out[i] = b[i] == 0.0f ? 0.0f : a[i] / b[i];
    return out;
}

}  // namespace

Transform::~Transform() {
    // Children last-in first-out, so later siblings go first.
    while (!children_.empty()) children_.pop_back();
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == parent_) return;
    if (parent == this || (parent && parent->IsChildOf(this))) {
        Debug::LogError("Cannot make '" + name() + "' a child of itself or of its own descendant");
        return;
    }
    GameObject* go = gameObject();
    const bool wasActive = go->activeInHierarchy();
    const glm::vec3 worldPosition = position();
    const glm::quat worldRotation = rotation();
    const glm::vec3 worldScale = lossyScale();

    Scene* scene = go->scene();
    std::unique_ptr<GameObject> owned = Lifecycle::Detach(go);
    if (!owned) return;
    if (parent) Lifecycle::AttachChild(parent, std::move(owned));
    else Lifecycle::AttachRoot(scene, std::move(owned));

    if (worldPositionStays) {
        SetPosition(worldPosition);
        SetRotation(worldRotation);
        localScale_ = parent_ ? SafeDivide(worldScale, parent_->lossyScale()) : worldScale;
        Invalidate();
    }
    const bool isActive = go->activeInHierarchy();
    if (wasActive != isActive) Lifecycle::OnActivationChanged(go, isActive);
    Lifecycle::SendParentChanged(go);
}

Transform* Transform::root() const {
    const Transform* t = this;
    while (t->parent_) t = t->parent_;
    return const_cast<Transform*>(t);
}

bool Transform::IsChildOf(const Transform* ancestor) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == ancestor) return true;
    return false;
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= childCount()) throw std::out_of_range("child index out of range");
    return children_[static_cast<std::size_t>(index)]->transform();
}

void Transform::SetAsLastSibling() {
    if (!parent_) return;
    auto& siblings = parent_->children_;
    const auto it = std::find_if(siblings.begin(), siblings.end(), [this](const auto& child) { return child.get() == gameObject(); });
    if (it != siblings.end()) std::rotate(it, it + 1, siblings.end());
}

int Transform::GetSiblingIndex() const {
    if (!parent_) {
        Scene* scene = gameObject()->scene();
        if (!scene) return 0;
        auto roots = scene->GetRootGameObjects();
        auto it = std::find(roots.begin(), roots.end(), gameObject());
        return it == roots.end() ? 0 : static_cast<int>(it - roots.begin());
    }
    const auto& siblings = parent_->children_;
    for (std::size_t i = 0; i < siblings.size(); ++i)
        if (siblings[i].get() == gameObject()) return static_cast<int>(i);
    return 0;
}

Transform* Transform::Find(std::string_view path) const {
    const Transform* current = this;
    while (!path.empty()) {
        const auto slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
        if (part.empty()) continue;
        const Transform* next = nullptr;
        for (const auto& child : current->children_)
            if (child->name() == part) {
                next = child->transform();
                break;
            }
        if (!next) return nullptr;
        current = next;
    }
    return const_cast<Transform*>(current);
}

void Transform::SetLocalRotation(const glm::quat& rotation) {
    SetLocal(localRotation_, glm::normalize(rotation));
}

glm::vec3 Transform::localEulerAngles() const { return QuaternionToEuler(localRotation_); }
void Transform::SetLocalEulerAngles(const glm::vec3& degrees) {
    SetLocal(localRotation_, EulerToQuaternion(degrees));
}

glm::vec3 Transform::position() const {
    if (!parent_) return localPosition_;
    return glm::vec3(parent_->WorldMatrix() * glm::vec4(localPosition_, 1.0f));
}

void Transform::SetPosition(const glm::vec3& position) {
    SetLocal(localPosition_, parent_ ? glm::vec3(parent_->InverseWorldMatrix() * glm::vec4(position, 1.0f)) : position);
}

glm::quat Transform::rotation() const {
    if (rotationStale_) {
        worldRotation_ = parent_ ? glm::normalize(parent_->rotation() * localRotation_) : localRotation_;
        rotationStale_ = false;
    }
    return worldRotation_;
}

void Transform::SetRotation(const glm::quat& rotation) {
    SetLocal(localRotation_, glm::normalize(parent_ ? glm::inverse(parent_->rotation()) * rotation : rotation));
}

glm::vec3 Transform::eulerAngles() const { return QuaternionToEuler(rotation()); }
void Transform::SetEulerAngles(const glm::vec3& degrees) { SetRotation(EulerToQuaternion(degrees)); }

glm::vec3 Transform::lossyScale() const { return parent_ ? parent_->lossyScale() * localScale_ : localScale_; }

glm::vec3 Transform::forward() const { return rotation() * glm::vec3(0.0f, 0.0f, 1.0f); }
glm::vec3 Transform::right() const { return rotation() * glm::vec3(1.0f, 0.0f, 0.0f); }
glm::vec3 Transform::up() const { return rotation() * glm::vec3(0.0f, 1.0f, 0.0f); }

glm::quat Transform::LookRotation(const glm::vec3& forward, const glm::vec3& up) {
    if (glm::dot(forward, forward) < 1e-12f) return glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    const glm::vec3 f = glm::normalize(forward);
    glm::vec3 r = glm::cross(up, f);
    if (glm::dot(r, r) < 1e-12f) {
        // Looking along the up axis: any right axis perpendicular to forward will do.
        const glm::vec3 other = std::abs(f.z) < 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(1, 0, 0);
        r = glm::cross(other, f);
    }
    r = glm::normalize(r);
    const glm::vec3 u = glm::cross(f, r);
    return glm::normalize(glm::quat_cast(glm::mat3(r, u, f)));
}

void Transform::LookAt(const glm::vec3& worldPosition, const glm::vec3& worldUp) {
    const glm::vec3 direction = worldPosition - position();
    if (glm::dot(direction, direction) < 1e-12f) return;
    SetRotation(LookRotation(direction, worldUp));
}

void Transform::LookAt(const Transform* target, const glm::vec3& worldUp) {
    if (target) LookAt(target->position(), worldUp);
}

glm::vec3 Transform::TransformPoint(const glm::vec3& localPoint) const {
    return glm::vec3(WorldMatrix() * glm::vec4(localPoint, 1.0f));
}

glm::vec3 Transform::InverseTransformPoint(const glm::vec3& worldPoint) const {
    return glm::vec3(InverseWorldMatrix() * glm::vec4(worldPoint, 1.0f));
}

glm::vec3 Transform::TransformDirection(const glm::vec3& localDirection) const { return rotation() * localDirection; }

glm::vec3 Transform::InverseTransformDirection(const glm::vec3& worldDirection) const {
    return glm::inverse(rotation()) * worldDirection;
}

glm::mat4 Transform::localToWorldMatrix() const { return WorldMatrix(); }

glm::mat4 Transform::worldToLocalMatrix() const { return InverseWorldMatrix(); }

const glm::mat4& Transform::WorldMatrix() const {
    if (stale_) {
        const glm::mat4 local = glm::translate(glm::mat4(1.0f), localPosition_) * glm::mat4_cast(localRotation_) *
                                glm::scale(glm::mat4(1.0f), localScale_);
        world_ = parent_ ? parent_->WorldMatrix() * local : local;
        stale_ = false;
    }
    return world_;
}

const glm::mat4& Transform::InverseWorldMatrix() const {
    if (!inverseWorld_) {
        inverseWorld_ = std::make_unique<glm::mat4>(glm::inverse(WorldMatrix()));
        inverseStale_ = false;
    } else if (inverseStale_) {
        *inverseWorld_ = glm::inverse(WorldMatrix());
        inverseStale_ = false;
    }
    return *inverseWorld_;
}

void Transform::InvalidateChildren() noexcept {
    for (const auto& child : children_) child->transform()->Invalidate();
}

glm::quat Transform::EulerToQuaternion(const glm::vec3& degrees) {
    const glm::vec3 r = glm::radians(degrees);
    const glm::quat qy = glm::angleAxis(r.y, glm::vec3(0.0f, 1.0f, 0.0f));
    const glm::quat qx = glm::angleAxis(r.x, glm::vec3(1.0f, 0.0f, 0.0f));
    const glm::quat qz = glm::angleAxis(r.z, glm::vec3(0.0f, 0.0f, 1.0f));
    return qy * qx * qz;
}

glm::vec3 Transform::QuaternionToEuler(const glm::quat& rotation) {
    // R = Ry * Rx * Rz gives R12 = -sin x, R02 / R22 = tan y, R10 / R11 = tan z (row, column).
    const glm::mat3 m = glm::mat3_cast(glm::normalize(rotation));
    auto at = [&m](int row, int column) { return m[column][row]; };
    const float sinX = std::clamp(-at(1, 2), -1.0f, 1.0f);
    float x = std::asin(sinX);
    float y;
    float z;
    if (std::abs(sinX) < 0.99999f) {
        y = std::atan2(at(0, 2), at(2, 2));
        z = std::atan2(at(1, 0), at(1, 1));
    } else {
        // Gimbal lock: only y + z (or y - z) is known; put it all in y.
        z = 0.0f;
        y = std::atan2(-at(2, 0), at(0, 0));
    }
    return {WrapDegrees(glm::degrees(x)), WrapDegrees(glm::degrees(y)), WrapDegrees(glm::degrees(z))};
}

}  // namespace engine
