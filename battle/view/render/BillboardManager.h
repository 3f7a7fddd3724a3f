#pragma once

#include <set>

#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"
#include "platform/core/TypeBuilder.h"

namespace Project {

class Billboard;

// Turns every registered billboard to the main camera's rotation after every frame.
class BillboardManager : public engine::Behaviour {
public:
    // The current manager when it still exists, else the first active one in the loaded
    // scenes (which becomes current); null when none.
    static BillboardManager* Instance();
    // The stored camera transform; until one is stored, the first active camera that renders
    // to the screen and is a base camera is looked for, and kept once found. Null when none.
    engine::Transform* GetCameraTransform();
    void Register(Billboard* billboard);
    void Unregister(Billboard* billboard);
    [[nodiscard]] bool IsRegistered(const Billboard* billboard) const;

    void OnEnable() override;
    void LateUpdate() override;

    static void Reflect(engine::TypeBuilder<BillboardManager>& type);

private:
    engine::Ref<engine::Transform> cameraTransform_;
    std::set<engine::Ref<Billboard>> billboards_;
};

}  // namespace Project
