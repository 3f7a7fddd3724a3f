#pragma once

#include <memory>
#include <string>

#include "platform/render/RenderTexture.h"
#include "platform/render/Shader.h"

namespace render {

// Where a command reads or draws: a texture, a temporary target or global texture by shader
// property id, or the render target currently set.
class RenderTargetIdentifier {
public:
    enum class Kind { None, Texture, PropertyId, CurrentActive };

    RenderTargetIdentifier() = default;
    RenderTargetIdentifier(std::shared_ptr<RenderTexture> texture) : kind_(Kind::Texture), texture_(std::move(texture)) {}
    RenderTargetIdentifier(int propertyId) : kind_(Kind::PropertyId), propertyId_(propertyId) {}
    RenderTargetIdentifier(const std::string& propertyName) : RenderTargetIdentifier(Shader::PropertyToID(propertyName)) {}
    [[nodiscard]] static RenderTargetIdentifier CurrentActive() {
        RenderTargetIdentifier id;
        id.kind_ = Kind::CurrentActive;
        return id;
    }

    [[nodiscard]] Kind kind() const noexcept { return kind_; }
    [[nodiscard]] const std::shared_ptr<RenderTexture>& texture() const noexcept { return texture_; }
    [[nodiscard]] int propertyId() const noexcept { return propertyId_; }
    // A readable name: the property's name, the texture's name, "CurrentActive" or "".
    [[nodiscard]] std::string name() const {
        switch (kind_) {
            case Kind::Texture: return texture_ ? texture_->name() : std::string();
            case Kind::PropertyId: return Shader::PropertyName(propertyId_);
            case Kind::CurrentActive: return "CurrentActive";
            case Kind::None: break;
        }
        return {};
    }

    friend bool operator==(const RenderTargetIdentifier& a, const RenderTargetIdentifier& b) {
        return a.kind_ == b.kind_ && a.texture_ == b.texture_ && a.propertyId_ == b.propertyId_;
    }

private:
    Kind kind_ = Kind::None;
    std::shared_ptr<RenderTexture> texture_;
    int propertyId_ = -1;
};

// A temporary render target known by its shader property name.
class RenderTargetHandle {
public:
    RenderTargetHandle() = default;
    void Init(const std::string& name) { id_ = Shader::PropertyToID(name); }
    // -1 until Init.
    [[nodiscard]] int id() const noexcept { return id_; }
    [[nodiscard]] RenderTargetIdentifier Identifier() const { return RenderTargetIdentifier(id_); }

private:
    int id_ = -1;
};

}  // namespace render
