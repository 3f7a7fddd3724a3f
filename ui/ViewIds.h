#pragma once

#include <string>
#include <string_view>

namespace Project {

// How the UI shell spells view ids and their addresses.
struct ViewIds {
    // The id lower-cased (registry keys, comparisons).
    [[nodiscard]] static std::string Key(std::string_view id);
    // The load address of a view template: the key with every "ui/" read as "uiasync/".
    [[nodiscard]] static std::string Address(std::string_view id);
    // Every occurrence of `from` in `text` replaced by `to` (ordinal).
    [[nodiscard]] static std::string ReplaceAll(std::string text, std::string_view from, std::string_view to);
};

}  // namespace Project
