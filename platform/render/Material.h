#pragma once

#include <memory>
#include <string>

#include <glm/vec4.hpp>

#include "platform/core/OrderedMap.h"
#include "platform/core/TypeBuilder.h"

namespace render {

// A material ("render.Material"): the shader it draws with, by name ("Unlit" is the render
// pipeline's unlit one), its own name, and named float and colour properties in the order
// they were set. Copies are independent.
class Material {
public:
    static constexpr const char* kUnlitShader = "Unlit";

    Material() = default;
    explicit Material(std::string shaderName, std::string name = {}) : name_(std::move(name)), shaderName_(std::move(shaderName)) {}

    [[nodiscard]] const std::string& name() const noexcept { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    [[nodiscard]] const std::string& shaderName() const noexcept { return shaderName_; }
    void SetShaderName(std::string shaderName) { shaderName_ = std::move(shaderName); }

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
    std::string shaderName_;
    engine::OrderedMap<std::string, float> floats_;
    engine::OrderedMap<std::string, glm::vec4> colors_;
};

using MaterialPtr = std::shared_ptr<Material>;

}  // namespace render
