#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

#include "platform/ui/GUIContent.h"
#include "platform/ui/GUILayoutOption.h"
#include "platform/ui/GUIStyle.h"

namespace ui {

// The immediate-mode GUI laid out automatically: controls stack top down from the top left
// of the screen, or side by side inside horizontal groups; each takes the size its style
// calculates for its content unless options ask otherwise, and controls whose style stretches
// share the room left. Behaves as GUI for input and drawing (see GUILayoutUtility).
class GUILayout {
public:
    static void Label(const GUIContent& content, const GUILayoutOptions& options = {});
    static void Label(const GUIContent& content, const GUIStyle& style, const GUILayoutOptions& options = {});
    static void Box(const GUIContent& content, const GUILayoutOptions& options = {});
    static void Box(const GUIContent& content, const GUIStyle& style, const GUILayoutOptions& options = {});
    static bool Button(const GUIContent& content, const GUILayoutOptions& options = {});
    static bool Button(const GUIContent& content, const GUIStyle& style, const GUILayoutOptions& options = {});
    static bool Toggle(bool value, const GUIContent& content, const GUILayoutOptions& options = {});
    static bool Toggle(bool value, const GUIContent& content, const GUIStyle& style, const GUILayoutOptions& options = {});
    static std::string TextField(const std::string& text, const GUILayoutOptions& options = {});
    static std::string TextField(const std::string& text, const GUIStyle& style, const GUILayoutOptions& options = {});
    // As wide as its texts' widest button times their count.
    static int Toolbar(int selected, const std::vector<std::string>& texts, const GUILayoutOptions& options = {});
    static int Toolbar(int selected, const std::vector<std::string>& texts, const GUIStyle& style, const GUILayoutOptions& options = {});
    // Empty room along the current group.
    static void Space(float pixels);

    // Groups; a style draws a box over the group and pads its content. A style name is looked
    // up in the current skin (an unknown name is an error and the group is plain).
    static void BeginHorizontal(const GUILayoutOptions& options = {});
    static void BeginHorizontal(const GUIStyle& style, const GUILayoutOptions& options = {});
    static void BeginHorizontal(std::string_view styleName, const GUILayoutOptions& options = {});
    static void EndHorizontal();
    static void BeginVertical(const GUILayoutOptions& options = {});
    static void BeginVertical(const GUIStyle& style, const GUILayoutOptions& options = {});
    static void BeginVertical(std::string_view styleName, const GUILayoutOptions& options = {});
    static void EndVertical();
    // A scroll view filling the room it is given; its content is laid out top down and
    // scrolled by `scrollPosition`, which it returns updated.
    static glm::vec2 BeginScrollView(glm::vec2 scrollPosition, const GUILayoutOptions& options = {});
    static void EndScrollView();

    [[nodiscard]] static GUILayoutOption Width(float width) { return {GUILayoutOption::Kind::Width, width}; }
    [[nodiscard]] static GUILayoutOption Height(float height) { return {GUILayoutOption::Kind::Height, height}; }
    [[nodiscard]] static GUILayoutOption MinWidth(float width) { return {GUILayoutOption::Kind::MinWidth, width}; }
    [[nodiscard]] static GUILayoutOption MaxWidth(float width) { return {GUILayoutOption::Kind::MaxWidth, width}; }
    [[nodiscard]] static GUILayoutOption MinHeight(float height) { return {GUILayoutOption::Kind::MinHeight, height}; }
    [[nodiscard]] static GUILayoutOption MaxHeight(float height) { return {GUILayoutOption::Kind::MaxHeight, height}; }
    [[nodiscard]] static GUILayoutOption ExpandWidth(bool expand) { return {GUILayoutOption::Kind::ExpandWidth, expand ? 1.0f : 0.0f}; }
    [[nodiscard]] static GUILayoutOption ExpandHeight(bool expand) { return {GUILayoutOption::Kind::ExpandHeight, expand ? 1.0f : 0.0f}; }
};

}  // namespace ui
