#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "foundation/Singleton.h"
#include "platform/core/Ref.h"
#include "platform/core/TypeBuilder.h"
#include "platform/sdk/device/NativeShare.h"

namespace ui {
class RectTransform;
}

namespace Project {

// Native sharing of texts, files and screenshots through the share plug-in of Android or
// iPhone; on other platforms (no share component) every share does nothing.
class NativeShareManager : public Singleton<NativeShareManager> {
public:
    static constexpr std::string_view kTypeFullName = "Project.NativeShareManager";
    static constexpr std::string_view kScreenShotFile = "KRO_ScreenShot.png";

    // Uses the platform's share component on this object, adding one when there is none.
    void Initialize();

    void ShareText(const std::string& message, const std::string& title);
    void ShareSingleFile(const std::string& path, const std::string& fileType, const std::string& message, const std::string& title);
    void ShareMultipleFileOfSameType(const std::vector<std::string>& paths, const std::string& fileType, const std::string& message,
                                     const std::string& title);
    void ShareMultipleFileOfMultipleType(const std::vector<std::string>& paths, const std::string& message, const std::string& title);
    // At the end of the frame: the screen (or the rect's area) as PNG in the persistent data
    // folder, then shared as an image. Nothing happens if the component is gone by then.
    void TakeScreenShotAndShare(const std::string& message, const std::string& title, const ui::RectTransform* rectTransform);

    [[nodiscard]] nativeshare::NativeShareComponent* shareComponent() const { return share_.get(); }
    // The area a screenshot reads: the screen, or the rect centred on the screen at its local
    // position (sizes truncated to whole pixels).
    struct Area {
        int x = 0;
        int y = 0;
        int width = 0;
        int height = 0;
    };
    [[nodiscard]] static Area ScreenShotArea(const ui::RectTransform* rectTransform);

    static void Reflect(engine::TypeBuilder<NativeShareManager>& type) { type.Name(std::string(kTypeFullName)); }

private:
    engine::Ref<nativeshare::NativeShareComponent> share_;
};

}  // namespace Project
