/*
 * Replays recorded command buffers one command at a time against maps of temporary and global
 * textures, a current target and a pool of released textures. Run resolves each identifier at the
 * moment its command runs, so the order of commands decides which texture an id means. Each
 * command then goes into the executed log with what was found.
 */
#include "platform/render/ScriptableRenderContext.h"

#include <algorithm>

namespace render {
namespace {

template <class Map>
typename Map::mapped_type Find(const Map& map, int key) {
    const auto it = map.find(key);
    return it == map.end() ? nullptr : it->second;
}

}  // namespace

std::shared_ptr<RenderTexture> ScriptableRenderContext::temporaryTexture(int propertyId) const {
    return Find(temporaries_, propertyId);
}

std::shared_ptr<RenderTexture> ScriptableRenderContext::globalTexture(int propertyId) const { return Find(globals_, propertyId); }

std::shared_ptr<RenderTexture> ScriptableRenderContext::Resolve(const RenderTargetIdentifier& id) const {
    switch (id.kind()) {
        case RenderTargetIdentifier::Kind::Texture: return id.texture();
        case RenderTargetIdentifier::Kind::PropertyId: {
            // A temporary hides a global texture of the same id until it is released.
            auto texture = temporaryTexture(id.propertyId());
            return texture ? texture : globalTexture(id.propertyId());
        }
        case RenderTargetIdentifier::Kind::CurrentActive: return current_;
        case RenderTargetIdentifier::Kind::None: break;
    }
    return nullptr;
}

std::shared_ptr<RenderTexture> ScriptableRenderContext::TakeTemporary(const RenderTextureDescriptor& descriptor) {
    // The whole descriptor must match: a 512 x 512 texture with 1 sample does not serve a request
    // for 4 samples.
    const auto it = std::find_if(released_.begin(), released_.end(), [&](const auto& t) { return t->descriptor() == descriptor; });
    std::shared_ptr<RenderTexture> texture;
    if (it == released_.end()) {
        texture = std::make_shared<RenderTexture>(descriptor);
    } else {
        texture = *it;
        released_.erase(it);
    }
    // A pooled texture still holds the pixels of its last use.
    if (texture->IsCreated()) texture->Fill(glm::vec4(0.0f));
    return texture;
}

void ScriptableRenderContext::ExecuteCommandBuffer(const CommandBuffer& buffer) {
    for (const auto& recorded : buffer.commands()) {
        // Works on a copy, since the buffer is const and may be executed again.
        RenderCommand command = recorded.command;
        command.bufferName = buffer.name();
        Run(std::move(command), recorded.material);
    }
}

void ScriptableRenderContext::Run(RenderCommand command, const MaterialPtr& material) {
    using Kind = RenderCommand::Kind;
    std::shared_ptr<RenderTexture> drawn;
    switch (command.kind) {
        case Kind::GetTemporaryRT: {
            // The old texture goes to the pool first, so asking again with an equal descriptor can
            // get the same one back.
            if (auto old = temporaryTexture(command.propertyId)) released_.push_back(std::move(old));
            drawn = TakeTemporary(command.descriptor);
            drawn->SetName(Shader::PropertyName(command.propertyId));
            drawn->SetFilterMode(command.filter);
            temporaries_[command.propertyId] = drawn;
            break;
        }
        case Kind::ReleaseTemporaryRT: {
            const auto it = temporaries_.find(command.propertyId);
            if (it != temporaries_.end()) {
                released_.push_back(it->second);
                // A pooled texture can be handed out under another id, so it must not stay the
                // current target. The erase comes last because it ends the iterator's use.
                if (current_ == it->second) current_.reset();
                temporaries_.erase(it);
            }
            break;
        }
        // Stores the texture found now, not the identifier: the global keeps it even if the id
        // later names another.
        case Kind::SetGlobalTexture: globals_[command.propertyId] = Resolve(command.source); break;
        case Kind::SetRenderTarget:
            current_ = drawn = Resolve(command.target);
            break;
        case Kind::Blit: {
            if (material) command.material = *material;
            auto source = Resolve(command.source);
            drawn = Resolve(command.target);
            if (source && drawn) {
                drawn->DrawFrom(*source);
            }
            // The target becomes current even when the source resolved to null and nothing was
            // copied.
            if (drawn) current_ = drawn;
            break;
        }
    }
    // Commands that draw into no texture keep the size they were recorded with.
    if (drawn) {
        command.width = drawn->width();
        command.height = drawn->height();
    }
    executed_.push_back(std::move(command));
}

}  // namespace render
