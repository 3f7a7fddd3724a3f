/*
 * Gives UI views helpers for scrolling to an item, looking up quality colours and texts, and
 * clearing or resetting transforms. The functions keep no state between calls. Both scroll
 * functions share ScrollItemToTop and differ only in the layout group whose padding it reads.
 * Quality lookups go through constant tables with a fallback entry, so an unknown quality still
 * gets a usable colour or id.
 */
#include "foundation/ui/UIUtils.h"

#include <array>
#include <utility>

#include <glm/gtc/quaternion.hpp>

#include "foundation/UIShellHooks.h"
#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "platform/core/Transform.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollView.h"

namespace Project {
namespace {

// Serves both as the table's "normal" entry and as the fallback for unknown names, so the two
// cannot drift apart.
constexpr std::string_view kNormalColor = "#3C4A6F";

constexpr std::array<std::pair<std::string_view, std::string_view>, 4> kQualityColors = {{
    {"normal", kNormalColor},
    {"legendary", "#7E5B29"},
    {"rare", "#0000FF"},
    {"epic", "#471D7D"},
}};

// Ids of the quality levels 1 to 10.
constexpr std::array<std::string_view, 10> kQualityIds = {"1100001", "1100002", "1100031", "1100006", "1100032",
                                                          "1100003", "1100033", "1100004", "1100034", "1100007"};
constexpr std::string_view kUnknownQualityId = "1100005";

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return 0;
}

// "#RRGGBB" onto opaque black.
glm::vec4 FromHtml(std::string_view html) {
    // The text must have at least seven characters, as the table's entries do; the length is not
    // checked here. "#7E5B29" gives 126, 91 and 41 out of 255, about 0.49, 0.36 and 0.16. Alpha
    // stays 1.
    glm::vec4 color{0.0f, 0.0f, 0.0f, 1.0f};
    for (int channel = 0; channel < 3; ++channel) {
        const auto at = static_cast<std::size_t>(1 + channel * 2);
        color[channel] = static_cast<float>(HexDigit(html[at]) * 16 + HexDigit(html[at + 1])) / 255.0f;
    }
    return color;
}

template <class Layout>
void ScrollItemToTop(ui::IScrollView& scroll, const ui::RectTransform& targetRect, float extraShift, bool updateCanvases) {
    // Has to run before the rects below are read, since a pending layout would still show the old
    // sizes and positions.
    if (updateCanvases) ui::Canvas::ForceUpdateCanvases();
    ui::RectTransform* content = scroll.scrollContent();
    ui::RectTransform* viewport = scroll.scrollViewRect();
    if (!content || !viewport) throw engine::MissingReferenceError("UIUtils: the scroll view has no content or viewport");
    const float range = content->rect().height - viewport->rect().height;
    // Nothing to scroll, and the division below would leave no position.
    if (!(range > 0.0f)) return;
    float half = targetRect.rect().height * 0.5f;
    if (const auto* layout = content->gameObject()->GetComponent<Layout>()) half += static_cast<float>(layout->padding().top);
    // Position 1 is the top of the content and 0 the bottom. Take a content height of 1000, a
    // viewport of 400 and an item 100 high with anchored y -250, without padding: the range is
    // 600, half is 50, and (50 + 600 - 250) / 600 = 0.67. That scrolls down 200 units, where the
    // item's top lies. The formula takes y from the content's top to the item's centre.
    scroll.SetScrollNormalizedPosition((half + (range + targetRect.anchoredPosition().y) + extraShift) / range, 1);
}

}  // namespace

void UIUtils::SetVerticalScrollItemToTop(ui::IScrollView& scroll, const ui::RectTransform& targetRect, float extraShift,
                                         bool updateCanvases) {
    ScrollItemToTop<ui::VerticalLayoutGroup>(scroll, targetRect, extraShift, updateCanvases);
}

void UIUtils::SetGridScrollItemToTop(ui::IScrollView& scroll, const ui::RectTransform& targetRect, float extraShift,
                                     bool updateCanvases) {
    ScrollItemToTop<ui::GridLayoutGroup>(scroll, targetRect, extraShift, updateCanvases);
}

glm::vec4 UIUtils::GetBgQualityColor(std::string_view quality) {
    for (const auto& [name, html] : kQualityColors)
        if (name == quality) return FromHtml(html);
    engine::Debug::LogWarning("登愣!" + std::string(quality) + "的品質顏色還沒有設定喔!");
    return FromHtml(kNormalColor);
}

std::string_view UIUtils::GetQualityLocalizationId(int32_t quality) {
    // The range check keeps the index valid: level 1 reads entry 0 and level 10 entry 9, while 0,
    // 11 and negative levels get the fallback id.
    if (quality < 1 || quality > static_cast<int32_t>(kQualityIds.size())) return kUnknownQualityId;
    return kQualityIds[static_cast<std::size_t>(quality - 1)];
}

std::string UIUtils::GetQualityLocalizationString(int32_t quality) {
    return UIShellHooks::GetLocalizationStringWithNoun(GetQualityLocalizationId(quality));
}

engine::Ref<engine::Transform> UIUtils::RemoveAllChild(engine::Ref<engine::Transform> source) {
    if (engine::Transform* parent = source.get()) {
        // Counting upwards works because Destroy waits for the end of the frame: the children keep
        // their places and the count stays the same during the loop. An immediate destroy here
        // would skip every second child.
        for (int i = 0; i < parent->childCount(); ++i) engine::Object::Destroy(parent->GetChild(i)->gameObject());
    }
    return source;
}

engine::Transform& UIUtils::ResetLocalTransform(engine::Transform& source, bool resetRotation, bool resetScale) {
    source.SetLocalPosition(glm::vec3(0.0f));
    // glm takes w first, so this is the identity rotation.
    if (resetRotation) source.SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    if (resetScale) source.SetLocalScale(glm::vec3(1.0f));
    return source;
}

}  // namespace Project
