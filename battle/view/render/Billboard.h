#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Transform.h"
#include "platform/core/TypeBuilder.h"

namespace Project {

// Keeps its object turned the way the main camera is turned, while registered with the
// current BillboardManager.
class Billboard : public engine::Behaviour {
public:
    [[nodiscard]] engine::Transform* transformCache();
    // The object's rotation becomes the camera's.
    void UpdateBillboard(const engine::Transform* cameraTransform);

    void OnEnable() override;
    void OnDisable() override;

    static void Reflect(engine::TypeBuilder<Billboard>& type);

private:
    engine::Transform* transformCache_ = nullptr;
};

}  // namespace Project
