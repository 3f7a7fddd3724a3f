#pragma once

#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <glm/vec4.hpp>

#include "platform/core/Errors.h"
#include "platform/core/Ref.h"
#include "platform/statemachine/Variables.h"

namespace engine {
class Transform;
}

namespace ui {
class IScrollView;
class RectTransform;
}  // namespace ui

namespace Project {

// Class-wide helpers for the UI views of the hot-update module. Main thread only.
class UIUtils {
public:
    UIUtils() = delete;

    // Scrolls a vertical scroll view so that the target item's top reaches the viewport's top,
    // counting the top padding of the content's vertical layout group. `extraShift` moves the
    // result further, in content units. Content no taller than its viewport has nothing to
    // scroll and keeps its position. A scroll view without content or viewport throws
    // engine::MissingReferenceError.
    static void SetVerticalScrollItemToTop(ui::IScrollView& scroll, const ui::RectTransform& targetRect, float extraShift,
                                           bool updateCanvases);
    // The same for content laid out by a grid layout group.
    static void SetGridScrollItemToTop(ui::IScrollView& scroll, const ui::RectTransform& targetRect, float extraShift,
                                       bool updateCanvases);

    // The background colour of a quality name (exact, case-sensitive); an unknown name logs a
    // warning and gets the "normal" colour.
    [[nodiscard]] static glm::vec4 GetBgQualityColor(std::string_view quality);
    // The localization id of a quality level 1 to 10; "1100005" for any other level.
    [[nodiscard]] static std::string_view GetQualityLocalizationId(int32_t quality);
    // The text of that id through the UI shell's localization.
    [[nodiscard]] static std::string GetQualityLocalizationString(int32_t quality);

    // Destroys (at the end of the frame) the object of every direct child of a live source.
    static engine::Ref<engine::Transform> RemoveAllChild(engine::Ref<engine::Transform> source);
    // Local position (0, 0, 0); optionally the identity rotation and scale (1, 1, 1).
    static engine::Transform& ResetLocalTransform(engine::Transform& source, bool resetRotation, bool resetScale);

    // The keys in the dictionary's own order.
    template <class Dictionary>
    [[nodiscard]] static auto GetKeyList(const Dictionary& dictionary) {
        std::vector<std::remove_cvref_t<decltype(dictionary.begin()->first)>> keys;
        keys.reserve(dictionary.size());
        for (const auto& entry : dictionary) keys.push_back(entry.first);
        return keys;
    }

    // The elements in order; with `removeUseless` null elements (destroyed engine objects
    // count as null) are left out.
    template <class Array>
    [[nodiscard]] static auto ToCustomList(const Array& source, bool removeUseless) {
        using Element = std::remove_cvref_t<decltype(*std::begin(source))>;
        std::vector<Element> list;
        for (const Element& element : source) {
            if constexpr (requires(const Element& e) { e == nullptr; }) {
                if (removeUseless && element == nullptr) continue;
            }
            list.push_back(element);
        }
        return list;
    }

    // In the variable set, replaces the first variable named `name` that is of kind `Kind` by
    // `setValue`; nothing changes when there is none. A replacement of another kind throws
    // engine::TypeMismatchError.
    template <fsm::VariableKind Kind>
    static void SetArrayValueByName(fsm::Variables& variables, std::string_view name, const fsm::Variable& setValue) {
        if (setValue.kind() != Kind)
            throw engine::TypeMismatchError(std::string("UIUtils: the replacement of \"") + std::string(name) + "\" is a " +
                                            fsm::VariableKindName(setValue.kind()) + ", not a " +
                                            fsm::VariableKindName(Kind));
        for (const auto& variable : variables.all()) {
            if (variable->kind() == Kind && variable->name() == name) {
                *variable = setValue;
                return;
            }
        }
    }
};

}  // namespace Project
