#pragma once

#include <string>

namespace render {

// A material: the shader it draws with, by name ("Unlit" is the render pipeline's unlit one).
class Material {
public:
    static constexpr const char* kUnlitShader = "Unlit";

    explicit Material(std::string shaderName) : shaderName_(std::move(shaderName)) {}

    [[nodiscard]] const std::string& shaderName() const noexcept { return shaderName_; }

private:
    std::string shaderName_;
};

}  // namespace render
