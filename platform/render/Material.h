#pragma once

#include <memory>
#include <string>

#include <glm/vec4.hpp>

#include "platform/core/OrderedMap.h"
#include "platform/core/TypeBuilder.h"

namespace render {

// A material ("render.Material"): the shader it draws with, by name ("Unlit" is the render
// pipeline's unlit one), its own name, its number of shader passes, named float, colour and
// vector properties in the order they were set, and its enabled shader keywords. Copies are
// independent.
class Material {
public:
    static constexpr const char* kUnlitShader = "Unlit";

    Material() = default;
    explicit Material(std::string shaderName, std::string name = {}) : name_(std::move(name)), shaderName_(std::move(shaderName)) {}

    [[nodiscard]] const std::string& name() const noexcept { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    [[nodiscard]] const std::string& shaderName() const noexcept { return shaderName_; }
    void SetShaderName(std::string shaderName) { shaderName_ = std::move(shaderName); }
    // The shader's passes (at least 1); a blit with pass -1 draws every one of them.
    [[nodiscard]] int passCount() const noexcept { return passCount_; }
    void SetPassCount(int count) { passCount_ = count < 1 ? 1 : count; }

    [[nodiscard]] bool HasProperty(const std::string& property) const;
    // 0 / transparent black / zero for properties that are not set.
    [[nodiscard]] float GetFloat(const std::string& property) const;
    void SetFloat(const std::string& property, float value) { floats_.set(property, value); }
    [[nodiscard]] glm::vec4 GetColor(const std::string& property) const;
    void SetColor(const std::string& property, const glm::vec4& value) { colors_.set(property, value); }
    [[nodiscard]] glm::vec4 GetVector(const std::string& property) const;
    void SetVector(const std::string& property, const glm::vec4& value) { vectors_.set(property, value); }
    // By shader property id (Shader::PropertyToID).
    [[nodiscard]] glm::vec4 GetVector(int propertyId) const;
    void SetVector(int propertyId, const glm::vec4& value);
    // Takes every property of `source` (its name and shader stay this material's own).
    void CopyPropertiesFrom(const Material& source);

    void EnableKeyword(const std::string& keyword);
    void DisableKeyword(const std::string& keyword);
    void SetKeyword(const std::string& keyword, bool enabled) { enabled ? EnableKeyword(keyword) : DisableKeyword(keyword); }
    [[nodiscard]] bool IsKeywordEnabled(const std::string& keyword) const { return keywords_.contains(keyword); }

    static void Reflect(engine::TypeBuilder<Material>& b);

private:
    std::string name_;
    std::string shaderName_;
    int passCount_ = 1;
    engine::OrderedMap<std::string, float> floats_;
    engine::OrderedMap<std::string, glm::vec4> colors_;
    engine::OrderedMap<std::string, glm::vec4> vectors_;
    engine::OrderedMap<std::string, bool> keywords_;
};

using MaterialPtr = std::shared_ptr<Material>;

}  // namespace render
