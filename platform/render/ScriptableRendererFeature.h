#pragma once

namespace render {

class ScriptableRenderer;
struct RenderingData;

// A feature a renderer lists: made once (Create), then asked for each camera of each frame
// to enqueue its passes.
class ScriptableRendererFeature {
public:
    virtual ~ScriptableRendererFeature() = default;

    virtual void Create() = 0;
    virtual void AddRenderPasses(ScriptableRenderer& renderer, RenderingData& renderingData) = 0;

    [[nodiscard]] bool isActive() const noexcept { return active_; }
    void SetActive(bool active) { active_ = active; }

private:
    bool active_ = true;
};

}  // namespace render
