#pragma once

#include <string>

#include <glm/vec2.hpp>

#include "platform/ui/FontAsset.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/LayoutInterfaces.h"

namespace ui {

// A text label on a canvas ("ui.TextLabel"): text, font, font size and the font material.
// With rich text on, tags ("<b>", "<color=#fff>") format the text and are not shown. Its
// preferred size is the shown text's size in the platform's fixed metrics (TextMetrics).
// Fields: m_text, m_fontAsset, m_fontSize (36), m_isRichText (true).
class TextLabel : public Graphic, public ILayoutElement {
public:
    [[nodiscard]] const std::string& text() const noexcept { return text_; }
    void SetText(std::string text);
    [[nodiscard]] const FontAssetPtr& font() const noexcept { return font_; }
    // A new font brings its material as the label's shared font material.
    void SetFont(FontAssetPtr font);
    [[nodiscard]] float fontSize() const noexcept { return fontSize_; }
    void SetFontSize(float size);
    [[nodiscard]] bool richText() const noexcept { return richText_; }
    void SetRichText(bool value);
    // The material the font draws with (the font's, or one set on the label).
    [[nodiscard]] const render::MaterialPtr& fontSharedMaterial() const noexcept { return fontSharedMaterial_; }
    void SetFontSharedMaterial(render::MaterialPtr material);
    // The label's own copy of its font material, made on first use.
    [[nodiscard]] const render::MaterialPtr& fontMaterial();
    // The text as shown: tags removed when rich text is on.
    [[nodiscard]] std::string GetParsedText() const;
    [[nodiscard]] glm::vec2 GetPreferredValues() const;

    // Copies a preset's look onto a font material, keeping what belongs to the material's own
    // font atlas (its texture size, gradient scale and weights).
    static void CopyMaterialPresetProperties(const render::Material& preset, render::Material& target);

    void CalculateLayoutInputHorizontal() override {}
    void CalculateLayoutInputVertical() override {}
    float minWidth() const override { return 0.0f; }
    float preferredWidth() const override { return GetPreferredValues().x; }
    float flexibleWidth() const override { return -1.0f; }
    float minHeight() const override { return 0.0f; }
    float preferredHeight() const override { return GetPreferredValues().y; }
    float flexibleHeight() const override { return -1.0f; }
    int layoutPriority() const override { return 0; }

    static void Reflect(engine::TypeBuilder<TextLabel>& b);

private:
    std::string text_;
    FontAssetPtr font_;
    float fontSize_ = 36.0f;
    bool richText_ = true;
    render::MaterialPtr fontSharedMaterial_;
    render::MaterialPtr fontMaterial_;
};

}  // namespace ui
