/*
 * Picks a share component for the running platform and hands it texts, files and screenshots.
 * Initialize has to run first: it fills share_, and the share calls look at that reference each
 * time and return quietly while it is empty. A screenshot takes a longer path: the request is put
 * off to the end of the frame, where the pixels are read, written as a PNG and passed to
 * ShareSingleFile.
 */
#include "services/device/NativeShareManager.h"

#include <cmath>

#include "platform/core/Application.h"
#include "platform/core/EndOfFrame.h"
#include "platform/core/GameObject.h"
#include "platform/core/PngCodec.h"
#include "platform/core/Screen.h"
#include "platform/core/Transform.h"
#include "platform/ui/RectTransform.h"

namespace Project {

namespace {

// Looks for an existing component before adding one, so running Initialize again does not pile up
// a second on the same object.
template <class Share>
nativeshare::NativeShareComponent* FindOrAdd(engine::GameObject* holder) {
    if (Share* found = holder->GetComponent<Share>()) return found;
    return holder->AddComponent<Share>();
}

}  // namespace

void NativeShareManager::Initialize() {
    switch (engine::Application::platform()) {
        case engine::RuntimePlatform::IPhonePlayer: share_ = FindOrAdd<nativeshare::IOSNativeShare>(gameObject()); break;
        case engine::RuntimePlatform::Android: share_ = FindOrAdd<nativeshare::AndroidNativeShare>(gameObject()); break;
        default: break;
    }
}

void NativeShareManager::ShareText(const std::string& message, const std::string& title) {
    if (auto* share = share_.get()) share->ShareText(message, title);
}

void NativeShareManager::ShareSingleFile(const std::string& path, const std::string& fileType, const std::string& message,
                                         const std::string& title) {
    if (auto* share = share_.get()) share->ShareSingleFile(path, fileType, message, title);
}

void NativeShareManager::ShareMultipleFileOfSameType(const std::vector<std::string>& paths, const std::string& fileType,
                                                     const std::string& message, const std::string& title) {
    if (auto* share = share_.get()) share->ShareMultipleFileOfSameType(paths, fileType, message, title);
}

void NativeShareManager::ShareMultipleFileOfMultipleType(const std::vector<std::string>& paths, const std::string& message,
                                                         const std::string& title) {
    // A mixed list goes the same way as a uniform one, with kFileType standing in for the type the
    // caller would give.
    ShareMultipleFileOfSameType(paths, std::string(nativeshare::NativeShareComponent::kFileType), message, title);
}

NativeShareManager::Area NativeShareManager::ScreenShotArea(const ui::RectTransform* rectTransform) {
    const int screenWidth = engine::Screen::width();
    const int screenHeight = engine::Screen::height();
    if (!rectTransform) return {0, 0, screenWidth, screenHeight};
    const auto rect = rectTransform->rect();
    const auto local = rectTransform->transform()->localPosition();
    // The local position counts as an offset from the centred place: on a 1920 x 1080 screen a 400
    // x 200 rect at (100, -50) gives x = 100 + 760 = 860 and y = -50 + 440 = 390.
    const float x = local.x + (static_cast<float>(screenWidth) - rect.width) * 0.5f;
    const float y = local.y + (static_cast<float>(screenHeight) - rect.height) * 0.5f;
    return {static_cast<int>(x), static_cast<int>(y), static_cast<int>(rect.width), static_cast<int>(rect.height)};
}

void NativeShareManager::TakeScreenShotAndShare(const std::string& message, const std::string& title,
                                                const ui::RectTransform* rectTransform) {
    engine::Ref<NativeShareManager> self(this);
    engine::Ref<const ui::RectTransform> rect(rectTransform);
    // Noted now, because a rect destroyed before the callback also reads as null and would
    // otherwise turn into a full-screen shot.
    const bool wholeScreen = rectTransform == nullptr;
    engine::EndOfFrame::Post([self, rect, wholeScreen, message, title] {
        NativeShareManager* manager = self.get();
        if (!manager || (!wholeScreen && !rect)) return;
        const Area area = ScreenShotArea(wholeScreen ? nullptr : rect.get());
        const engine::PixelImage image = engine::Screen::ReadPixels(area.x, area.y, area.width, area.height);
        // The name is fixed, so a new screenshot overwrites the previous one.
        const std::string path = engine::Application::persistentDataPath() + "/" + std::string(kScreenShotFile);
        if (!engine::PngCodec::WriteFile(image, path)) return;
        manager->ShareSingleFile(path, std::string(nativeshare::NativeShareComponent::kImageType), message, title);
    });
}

}  // namespace Project
