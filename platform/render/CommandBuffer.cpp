/*
 * Records rendering commands into a list and lends the buffers that hold them. Each recording
 * method fills a RenderCommand of its kind, leaves the other fields at their defaults and appends
 * it, so list order is call order and nothing is drawn here. The pool keeps ownership throughout:
 * Get moves a buffer from the free list to the borrowed list, and Release moves it back for reuse.
 */
#include "platform/render/CommandBuffer.h"

#include <algorithm>
#include <memory>

namespace render {

void CommandBuffer::GetTemporaryRT(int propertyId, const RenderTextureDescriptor& descriptor, FilterMode filter) {
    RenderCommand c;
    c.kind = RenderCommand::Kind::GetTemporaryRT;
    c.propertyId = propertyId;
    c.descriptor = descriptor;
    c.filter = filter;
    commands_.push_back({std::move(c), nullptr});
}

void CommandBuffer::ReleaseTemporaryRT(int propertyId) {
    RenderCommand c;
    c.kind = RenderCommand::Kind::ReleaseTemporaryRT;
    c.propertyId = propertyId;
    commands_.push_back({std::move(c), nullptr});
}

void CommandBuffer::SetGlobalTexture(int propertyId, const RenderTargetIdentifier& texture) {
    RenderCommand c;
    c.kind = RenderCommand::Kind::SetGlobalTexture;
    c.propertyId = propertyId;
    c.source = texture;
    commands_.push_back({std::move(c), nullptr});
}

void CommandBuffer::SetRenderTarget(const RenderTargetIdentifier& target, RenderBufferLoadAction colorLoad,
                                    RenderBufferStoreAction colorStore, RenderBufferLoadAction depthLoad,
                                    RenderBufferStoreAction depthStore) {
    RenderCommand c;
    c.kind = RenderCommand::Kind::SetRenderTarget;
    c.target = target;
    c.colorLoad = colorLoad;
    c.colorStore = colorStore;
    c.depthLoad = depthLoad;
    c.depthStore = depthStore;
    commands_.push_back({std::move(c), nullptr});
}

void CommandBuffer::Blit(const RenderTargetIdentifier& source, const RenderTargetIdentifier& target,
                         const MaterialPtr& material, int pass) {
    RenderCommand c;
    c.kind = RenderCommand::Kind::Blit;
    c.source = source;
    c.target = target;
    c.pass = pass;
    // The material goes beside the command as a shared pointer, which keeps it alive until the
    // buffer is cleared; the command's own material copy stays empty here.
    commands_.push_back({std::move(c), material});
}

namespace {

struct Pool {
    std::vector<std::unique_ptr<CommandBuffer>> free;
    std::vector<std::unique_ptr<CommandBuffer>> borrowed;
};

Pool& GetPool() {
    static Pool pool;
    return pool;
}

}  // namespace

CommandBuffer* CommandBufferPool::Get(const std::string& name) {
    Pool& pool = GetPool();
    std::unique_ptr<CommandBuffer> buffer;
    if (pool.free.empty()) {
        buffer = std::make_unique<CommandBuffer>();
    } else {
        buffer = std::move(pool.free.back());
        pool.free.pop_back();
    }
    // A reused buffer still carries its last name, and may hold commands recorded through an old
    // pointer after its release.
    buffer->Clear();
    buffer->SetName(name);
    pool.borrowed.push_back(std::move(buffer));
    // The pointer stays valid when the list grows, because the vector moves the owning pointers
    // and not the buffers.
    return pool.borrowed.back().get();
}

void CommandBufferPool::Release(CommandBuffer* buffer) {
    Pool& pool = GetPool();
    const auto it = std::find_if(pool.borrowed.begin(), pool.borrowed.end(), [buffer](const auto& b) { return b.get() == buffer; });
    // Null, a buffer from elsewhere or one already released is not in the borrowed list and is
    // ignored.
    if (it == pool.borrowed.end()) return;
    (*it)->Clear();
    pool.free.push_back(std::move(*it));
    // Erased last, since the move above leaves an empty owner in this slot.
    pool.borrowed.erase(it);
}

std::size_t CommandBufferPool::borrowedCount() { return GetPool().borrowed.size(); }

}  // namespace render
