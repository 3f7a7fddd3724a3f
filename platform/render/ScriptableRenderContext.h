#pragma once

#include <map>
#include <memory>
#include <vector>

#include "platform/render/CommandBuffer.h"

namespace render {

// Runs command buffers on the headless device: temporary targets are CPU images taken from a
// pool of released ones with the same size and format (cleared to transparent black), blits
// resample the source into the target (the shaders are outside the system: a material pass
// draws a copy), global textures and the current render target are kept. Every command run
// is appended to `executed()` with the buffer's name and the size drawn into.
class ScriptableRenderContext {
public:
    void ExecuteCommandBuffer(const CommandBuffer& buffer);

    [[nodiscard]] const std::vector<RenderCommand>& executed() const noexcept { return executed_; }
    void ClearExecuted() { executed_.clear(); }

    // The temporary target of that id; null when none is held.
    [[nodiscard]] std::shared_ptr<RenderTexture> temporaryTexture(int propertyId) const;
    [[nodiscard]] std::size_t temporaryCount() const noexcept { return temporaries_.size(); }
    // The texture last set as a global under that id; null when none.
    [[nodiscard]] std::shared_ptr<RenderTexture> globalTexture(int propertyId) const;
    [[nodiscard]] const std::shared_ptr<RenderTexture>& currentTarget() const noexcept { return current_; }

    // The texture an identifier names now: a texture itself, a temporary target, else a
    // global texture of that id, or the current target.
    [[nodiscard]] std::shared_ptr<RenderTexture> Resolve(const RenderTargetIdentifier& id) const;

private:
    void Run(RenderCommand command, const MaterialPtr& material);
    std::shared_ptr<RenderTexture> TakeTemporary(const RenderTextureDescriptor& descriptor);

    std::map<int, std::shared_ptr<RenderTexture>> temporaries_;
    std::vector<std::shared_ptr<RenderTexture>> released_;
    std::map<int, std::shared_ptr<RenderTexture>> globals_;
    std::shared_ptr<RenderTexture> current_;
    std::vector<RenderCommand> executed_;
};

}  // namespace render
