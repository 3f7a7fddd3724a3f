#pragma once

#include <string>
#include <string_view>

#include "platform/core/Object.h"

namespace assets {

// A loaded file as bytes, and as text (UTF-8).
class TextAsset final : public engine::Object {
public:
    TextAsset(std::string name, std::string bytes) : Object(std::move(name)), bytes_(std::move(bytes)) {}
    [[nodiscard]] std::string_view bytes() const noexcept { return bytes_; }
    [[nodiscard]] const std::string& text() const noexcept { return bytes_; }

private:
    std::string bytes_;
};

}  // namespace assets
