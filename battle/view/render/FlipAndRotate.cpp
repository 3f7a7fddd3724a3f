#include "battle/view/render/FlipAndRotate.h"

#include <stdexcept>

#include "platform/core/FieldCodec.h"

namespace Project {

void FlipAndRotate::Start() {
    if (parentTransform) originalScale = parentTransform->localScale();
}

void FlipAndRotate::Update() {
    if (!parentTransform || !childTransform) return;
    if (parentTransform->localScale().x > 0.0f)
        childTransform->SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    else
        childTransform->SetLocalEulerAngles(localRotationAngles);
}

void FlipAndRotate::Reflect(engine::TypeBuilder<FlipAndRotate>& b) {
    b.Name("Project.FlipAndRotate");
    b.Field("parentTransform", &FlipAndRotate::parentTransform);
    b.Field("childTransform", &FlipAndRotate::childTransform);
    b.Field("localRotationAngles", &FlipAndRotate::localRotationAngles);
    b.Field("originalScale", &FlipAndRotate::originalScale);
    b.Method("SetLocalRotationAngles", [](FlipAndRotate& self, std::span<const engine::Value> args) {
        if (args.size() != 3) throw std::invalid_argument("SetLocalRotationAngles takes x, y and z");
        glm::vec3 angles{};
        for (std::size_t i = 0; i < 3; ++i) angles[static_cast<int>(i)] = engine::codec::ToFloat(args[i]);
        self.SetLocalRotationAngles(angles.x, angles.y, angles.z);
        return engine::Value();
    });
}

}  // namespace Project
