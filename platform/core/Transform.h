#pragma once

#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "platform/core/Component.h"

namespace engine {

class GameObject;

// Position, rotation and scale of a game object relative to its parent, and the ordered
// list of its children (which it owns). Axes: right +x, up +y, forward +z. Euler angles are in
// degrees and applied about z, then x, then y.
class Transform final : public Component {
public:
    ~Transform() override;

    [[nodiscard]] Transform* parent() const noexcept { return parent_; }
    // Moves this object under `parent` (the root of its scene when null), as the last child.
    // With `worldPositionStays` the world position, rotation and scale are kept, else the
    // local ones. Parenting under itself or a descendant is refused with an error log.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    [[nodiscard]] Transform* root() const;
    [[nodiscard]] bool IsChildOf(const Transform* ancestor) const;

    [[nodiscard]] int childCount() const noexcept { return static_cast<int>(children_.size()); }
    // The child at `index`; throws std::out_of_range outside [0, childCount).
    [[nodiscard]] Transform* GetChild(int index) const;
    [[nodiscard]] int GetSiblingIndex() const;
    // Moves this object behind its siblings (a root object stays where it is).
    void SetAsLastSibling();
    // The descendant at a "/"-separated path of child names ("a/b"); null when missing.
    [[nodiscard]] Transform* Find(std::string_view path) const;

    [[nodiscard]] glm::vec3 localPosition() const noexcept { return localPosition_; }
    void SetLocalPosition(const glm::vec3& position) { SetLocal(localPosition_, position); }
    [[nodiscard]] glm::quat localRotation() const noexcept { return localRotation_; }
    void SetLocalRotation(const glm::quat& rotation);
    [[nodiscard]] glm::vec3 localScale() const noexcept { return localScale_; }
    void SetLocalScale(const glm::vec3& scale) { SetLocal(localScale_, scale); }
    [[nodiscard]] glm::vec3 localEulerAngles() const;
    void SetLocalEulerAngles(const glm::vec3& degrees);

    [[nodiscard]] glm::vec3 position() const;
    void SetPosition(const glm::vec3& position);
    [[nodiscard]] glm::quat rotation() const;
    void SetRotation(const glm::quat& rotation);
    [[nodiscard]] glm::vec3 eulerAngles() const;
    void SetEulerAngles(const glm::vec3& degrees);
    // World scale as far as a vector can show it.
    [[nodiscard]] glm::vec3 lossyScale() const;

    [[nodiscard]] glm::vec3 forward() const;
    [[nodiscard]] glm::vec3 right() const;
    [[nodiscard]] glm::vec3 up() const;

    // Turns the forward axis towards a world point (or target), the up axis towards `worldUp`.
    void LookAt(const glm::vec3& worldPosition, const glm::vec3& worldUp = glm::vec3(0, 1, 0));
    void LookAt(const Transform* target, const glm::vec3& worldUp = glm::vec3(0, 1, 0));

    [[nodiscard]] glm::vec3 TransformPoint(const glm::vec3& localPoint) const;
    [[nodiscard]] glm::vec3 InverseTransformPoint(const glm::vec3& worldPoint) const;
    [[nodiscard]] glm::vec3 TransformDirection(const glm::vec3& localDirection) const;
    [[nodiscard]] glm::vec3 InverseTransformDirection(const glm::vec3& worldDirection) const;
    [[nodiscard]] glm::mat4 localToWorldMatrix() const;
    [[nodiscard]] glm::mat4 worldToLocalMatrix() const;

    // The rotation whose forward axis is `forward` and whose up axis leans toward `up`; the
    // identity for a zero forward.
    [[nodiscard]] static glm::quat LookRotation(const glm::vec3& forward, const glm::vec3& up = glm::vec3(0, 1, 0));
    // Degrees about z, then x, then y: q = Ry * Rx * Rz.
    [[nodiscard]] static glm::quat EulerToQuaternion(const glm::vec3& degrees);
    // The inverse, each angle in [0, 360).
    [[nodiscard]] static glm::vec3 QuaternionToEuler(const glm::quat& rotation);

private:
    friend class GameObject;
    friend class Lifecycle;
    Transform() = default;

    // The world matrix, its inverse and the world rotation are kept until this transform or an
    // ancestor moves. Reading any of them reads the ancestors' first, so a transform whose matrix
    // and rotation are both stale has stale descendants too, and marking stops there.
    void Invalidate() noexcept {
        if (stale_ && rotationStale_) return;
        stale_ = true;
        inverseStale_ = true;
        rotationStale_ = true;
        InvalidateChildren();
    }
    void InvalidateChildren() noexcept;
    // Stores a local value; the kept world values stay when its bits do not change (a fighter
    // standing still is placed where it stands every physics step, over a dozen descendants).
    template <class V>
    void SetLocal(V& field, const V& value) noexcept {
        if (std::memcmp(&field, &value, sizeof(V)) == 0) return;
        field = value;
        Invalidate();
    }
    [[nodiscard]] const glm::mat4& WorldMatrix() const;
    [[nodiscard]] const glm::mat4& InverseWorldMatrix() const;

    Transform* parent_ = nullptr;
    std::vector<std::unique_ptr<GameObject>> children_;
    glm::vec3 localPosition_{0.0f};
    glm::quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 localScale_{1.0f};
    mutable bool stale_ = true;
    mutable bool inverseStale_ = true;
    mutable bool rotationStale_ = true;
    mutable glm::quat worldRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    mutable glm::mat4 world_{1.0f};
    // Made when first asked for: most transforms (a battle's thousands) never are.
    mutable std::unique_ptr<glm::mat4> inverseWorld_;
};

}  // namespace engine
