#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/render/Material.h"
#include "platform/render/RenderTargetIdentifier.h"
#include "platform/render/RenderTextureDescriptor.h"

namespace render {

enum class RenderBufferLoadAction : int32_t { Load = 0, Clear = 1, DontCare = 2 };
enum class RenderBufferStoreAction : int32_t { Store = 0, Resolve = 1, StoreAndResolve = 2, DontCare = 3 };

// One recorded command. Fields that a kind does not use keep their defaults.
struct RenderCommand {
    enum class Kind { GetTemporaryRT, ReleaseTemporaryRT, SetGlobalTexture, SetRenderTarget, Blit };

    Kind kind = Kind::Blit;
    // The temporary target or global texture (GetTemporaryRT, ReleaseTemporaryRT, SetGlobalTexture).
    int propertyId = -1;
    RenderTextureDescriptor descriptor;
    FilterMode filter = FilterMode::Point;
    // Blit: from source to target; SetGlobalTexture: source; SetRenderTarget: target.
    RenderTargetIdentifier source;
    RenderTargetIdentifier target;
    // Blit: the material as it was when the command ran (none: a plain copy), and its pass
    // (-1: every pass).
    std::optional<Material> material;
    int pass = -1;
    RenderBufferLoadAction colorLoad = RenderBufferLoadAction::Load;
    RenderBufferStoreAction colorStore = RenderBufferStoreAction::Store;
    RenderBufferLoadAction depthLoad = RenderBufferLoadAction::Load;
    RenderBufferStoreAction depthStore = RenderBufferStoreAction::Store;
    // Filled when the command runs: the command buffer's name and the size of the texture
    // drawn into (Blit, SetRenderTarget, GetTemporaryRT).
    std::string bufferName;
    int width = 0;
    int height = 0;
};

// A list of rendering commands, run by ScriptableRenderContext::ExecuteCommandBuffer. Blits
// keep a pointer to their material: its properties are read when the buffer runs.
class CommandBuffer {
public:
    explicit CommandBuffer(std::string name = {}) : name_(std::move(name)) {}

    [[nodiscard]] const std::string& name() const noexcept { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    // Forgets every command.
    void Clear() { commands_.clear(); }

    void GetTemporaryRT(int propertyId, const RenderTextureDescriptor& descriptor, FilterMode filter = FilterMode::Point);
    void ReleaseTemporaryRT(int propertyId);
    void SetGlobalTexture(int propertyId, const RenderTargetIdentifier& texture);
    void SetGlobalTexture(const std::string& name, const RenderTargetIdentifier& texture) {
        SetGlobalTexture(Shader::PropertyToID(name), texture);
    }
    void SetRenderTarget(const RenderTargetIdentifier& target, RenderBufferLoadAction colorLoad,
                         RenderBufferStoreAction colorStore, RenderBufferLoadAction depthLoad,
                         RenderBufferStoreAction depthStore);
    // Draws `source` into `target` through a pass of the material (-1: all passes); without
    // a material it copies. The target becomes the current render target.
    void Blit(const RenderTargetIdentifier& source, const RenderTargetIdentifier& target, const MaterialPtr& material = nullptr,
              int pass = -1);

    struct Recorded {
        RenderCommand command;
        MaterialPtr material;
    };
    [[nodiscard]] const std::vector<Recorded>& commands() const noexcept { return commands_; }

private:
    std::string name_;
    std::vector<Recorded> commands_;
};

// Command buffers to borrow for one frame's work.
class CommandBufferPool {
public:
    // A cleared buffer with that name.
    [[nodiscard]] static CommandBuffer* Get(const std::string& name);
    // Clears the buffer and takes it back; nothing for null.
    static void Release(CommandBuffer* buffer);
    [[nodiscard]] static std::size_t borrowedCount();
};

}  // namespace render
