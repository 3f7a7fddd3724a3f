#pragma once

#include <memory>
#include <string>

#include <glm/vec4.hpp>

#include "platform/core/OrderedMap.h"
#include "platform/core/TypeBuilder.h"

namespace render {

// A material ("render.Material"): a name, a shader name and named float and colour
// properties in the order they were set. Copies are independent.
class Material {
public:
    Material() = default;
    explicit Material(std::string name, std::string shader = {}) : name_(std::move(name)), shader_(std::move(shader)) {}

    [[nodiscard]] const std::string& name() const noexcept { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    [[nodiscard]] const std::string& shader() const noexcept { return shader_; }
    void SetShader(std::string shader) { shader_ = std::move(shader); }

    [[nodiscard]] bool HasProperty(const std::string& property) const;
    // 0 / transparent black for properties that are not set.
    [[nodiscard]] float GetFloat(const std::string& property) const;
    void SetFloat(const std::string& property, float value) { floats_.set(property, value); }
    [[nodiscard]] glm::vec4 GetColor(const std::string& property) const;
    void SetColor(const std::string& property, const glm::vec4& value) { colors_.set(property, value); }
    // Takes every property of `source` (its name and shader stay this material's own).
    void CopyPropertiesFrom(const Material& source);

    static void Reflect(engine::TypeBuilder<Material>& b);

private:
    std::string name_;
    std::string shader_;
    engine::OrderedMap<std::string, float> floats_;
    engine::OrderedMap<std::string, glm::vec4> colors_;
};

using MaterialPtr = std::shared_ptr<Material>;

}  // namespace render
