#include "battle/view/render/AutoAssignRenderTexture.h"

#include <algorithm>

#include "platform/core/Clamp01.h"
#include "platform/core/FieldCodec.h"
#include "platform/core/FloatToInt.h"
#include "platform/core/GameObject.h"
#include "platform/core/Screen.h"
#include "platform/core/Transform.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/RectTransform.h"

namespace Project {
namespace {

ui::CanvasScaler* ScalerAbove(const engine::Transform* transform) {
    for (; transform; transform = transform->parent())
        if (auto* scaler = transform->gameObject()->GetComponent<ui::CanvasScaler>()) return scaler;
    return nullptr;
}

}  // namespace

std::vector<std::shared_ptr<render::RenderTexture>>& AutoAssignRenderTexture::renderTexturePool() {
    static std::vector<std::shared_ptr<render::RenderTexture>> pool;
    return pool;
}

std::shared_ptr<render::RenderTexture> AutoAssignRenderTexture::NewTexture(int width, int height) const {
    render::RenderTextureDescriptor d;
    if (renderTextureSource) {
        d = renderTextureSource->descriptor();
    } else {
        d.msaaSamples = 1;
        d.volumeDepth = 1;
        d.depthBufferBits = 0;
        d.graphicsFormat = render::GraphicsFormat::B8G8R8A8_UNorm;
        d.dimension = render::TextureDimension::Tex2D;
        d.useMipMap = false;
        d.autoGenerateMips = false;
        d.useDynamicScale = false;
    }
    d.width = width;
    d.height = height;
    return std::make_shared<render::RenderTexture>(d);
}

std::shared_ptr<render::RenderTexture> AutoAssignRenderTexture::autoCreateTexture() {
    if (_autoCreateTexture && sourceType == Source::Custom &&
        (_autoCreateTexture->width() != std::max(1, customSize.x) || _autoCreateTexture->height() != std::max(1, customSize.y)))
        releaseRenderTexture();
    if (_autoCreateTexture) return _autoCreateTexture;
    if (sourceType == Source::Custom) {
        _autoCreateTexture = NewTexture(customSize.x, customSize.y);
    } else if (auto& pool = renderTexturePool(); !pool.empty()) {
        _autoCreateTexture = pool.back();
        pool.pop_back();
    } else if (engine::Screen::width() != 0 && engine::Screen::height() != 0) {
        _autoCreateTexture = NewTexture(engine::Screen::width(), engine::Screen::height());
    }
    return _autoCreateTexture;
}

void AutoAssignRenderTexture::assign() {
    if (ui::RawImage* image = setToRawImage.get()) {
        auto texture = autoCreateTexture();
        image->SetRenderTexture(texture);
        ui::CanvasScaler* scaler = ScalerAbove(image->transform());
        // Without a texture there is no size to fit: the image keeps its own.
        if (texture && scaler && sourceType == Source::Shared) {
            const auto w = static_cast<float>(texture->width());
            const auto h = static_cast<float>(texture->height());
            const glm::vec2 reference = scaler->referenceResolution();
            const float match = engine::Clamp01(scaler->matchWidthOrHeight());
            const float s = reference.x / w + (reference.y / h - reference.x / w) * match;
            if (auto* rect = ui::RectTransform::Of(image->transform())) rect->SetSizeDelta({s * w, s * h});
        }
    }
    if (render::Camera* camera = myCamera.get()) camera->SetTargetTexture(autoCreateTexture());
}

void AutoAssignRenderTexture::releaseRenderTexture() {
    if (ui::RawImage* image = setToRawImage.get()) image->SetRenderTexture(nullptr);
    if (render::Camera* camera = myCamera.get()) camera->SetTargetTexture(nullptr);
    if (!_autoCreateTexture) return;
    _autoCreateTexture->Release();
    // A custom texture is destroyed with its last holder; a shared one waits in the pool.
    if (sourceType == Source::Shared) renderTexturePool().push_back(_autoCreateTexture);
    _autoCreateTexture.reset();
}

void AutoAssignRenderTexture::Initialize() {
    if (!myCamera) myCamera = GetComponent<render::Camera>();
    assign();
}

void AutoAssignRenderTexture::Reflect(engine::TypeBuilder<AutoAssignRenderTexture>& b) {
    b.Name("Project.AutoAssignRenderTexture");
    b.Field("setToRawImage", &AutoAssignRenderTexture::setToRawImage);
    b.Field("renderTextureSource", &AutoAssignRenderTexture::renderTextureSource);
    b.Field("sourceType", &AutoAssignRenderTexture::sourceType);
    b.Property(
        "customSize", engine::codec::Scalar(engine::FieldType::Kind::Vector2),
        [](const AutoAssignRenderTexture& t) { return engine::FieldCodec<glm::vec2>::Get(glm::vec2(t.customSize)); },
        [](AutoAssignRenderTexture& t, const engine::Value& v) {
            glm::vec2 size{};
            engine::FieldCodec<glm::vec2>::Set(size, v);
            t.customSize = glm::ivec2(engine::TruncateToInt(size.x), engine::TruncateToInt(size.y));
        });
    b.Field("myCamera", &AutoAssignRenderTexture::myCamera);
}

}  // namespace Project
