/*
 * Keeps a label's text, font and font material, and works out the size the label would like to
 * have. The setters store a new value and mark the graphic dirty. Preferred sizes are computed on
 * demand: GetPreferredValues strips the tags through GetParsedText and passes the rest to
 * TextMetrics. The label's own material is copied from the shared one on first use and dropped
 * when a setter replaces the shared one.
 */
#include "platform/ui/TextLabel.h"

#include <array>
#include <string_view>

#include "platform/ui/TextMetrics.h"

namespace ui {

void TextLabel::SetText(std::string text) {
    if (text_ == text) return;
    text_ = std::move(text);
    SetAllDirty();
}

void TextLabel::SetFont(FontAssetPtr font) {
    if (font_ == font) return;
    font_ = std::move(font);
    fontSharedMaterial_ = font_ ? font_->material : nullptr;
    // Drops the copy made from the previous font's material, so the next fontMaterial() call
    // copies the new one.
    fontMaterial_ = nullptr;
    SetAllDirty();
}

void TextLabel::SetFontSize(float size) {
    if (fontSize_ == size) return;
    fontSize_ = size;
    SetAllDirty();
}

void TextLabel::SetRichText(bool value) {
    if (richText_ == value) return;
    richText_ = value;
    SetAllDirty();
}

void TextLabel::SetFontSharedMaterial(render::MaterialPtr material) {
    fontSharedMaterial_ = std::move(material);
    fontMaterial_ = nullptr;
    SetVerticesDirty();
}

const render::MaterialPtr& TextLabel::fontMaterial() {
    if (!fontMaterial_) {
        fontMaterial_ = fontSharedMaterial_ ? std::make_shared<render::Material>(*fontSharedMaterial_)
                                            : std::make_shared<render::Material>(std::string(), "Font Material");
        // Renames only the label's copy: a shared material "Title" keeps its name and the copy
        // becomes "Title (Instance)".
        fontMaterial_->SetName(fontMaterial_->name() + " (Instance)");
    }
    return fontMaterial_;
}

std::string TextLabel::GetParsedText() const {
    if (!richText_) return text_;
    std::string out;
    out.reserve(text_.size());
    for (std::size_t i = 0; i < text_.size(); ++i) {
        if (text_[i] == '<') {
            // In "a<b>c" the "<" is at 1 and the ">" at 3, so i jumps to 3 and the result is "ac".
            // "<>" and a "<" that is never closed stay visible.
            const std::size_t close = text_.find('>', i + 1);
            // Only a complete tag without a nested "<" is markup; anything else is shown.
            if (close != std::string::npos && text_.find('<', i + 1) > close && close > i + 1) {
                i = close;
                continue;
            }
        }
        out += text_[i];
    }
    return out;
}

glm::vec2 TextLabel::GetPreferredValues() const { return TextMetrics::Measure(GetParsedText(), fontSize_); }

void TextLabel::CopyMaterialPresetProperties(const render::Material& preset, render::Material& target) {
    static constexpr std::array<std::string_view, 5> kAtlasProperties{"_TextureWidth", "_TextureHeight", "_GradientScale",
                                                                     "_WeightNormal", "_WeightBold"};
    std::array<float, kAtlasProperties.size()> kept{};
    std::array<bool, kAtlasProperties.size()> had{};
    for (std::size_t i = 0; i < kAtlasProperties.size(); ++i) {
        const std::string name(kAtlasProperties[i]);
        // Read before the copy below can overwrite them. The had flags keep the restore from
        // adding a property the target never had.
        had[i] = target.HasProperty(name);
        kept[i] = target.GetFloat(name);
    }
    target.CopyPropertiesFrom(preset);
    for (std::size_t i = 0; i < kAtlasProperties.size(); ++i)
        if (had[i]) target.SetFloat(std::string(kAtlasProperties[i]), kept[i]);
}

void TextLabel::Reflect(engine::TypeBuilder<TextLabel>& b) {
    b.Name("ui.TextLabel");
    b.Base<Graphic>();
    b.Field("m_text", &TextLabel::text_);
    b.Field("m_fontAsset", &TextLabel::font_);
    b.Field("m_fontSize", &TextLabel::fontSize_);
    b.Field("m_isRichText", &TextLabel::richText_);
    b.Field("m_sharedMaterial", &TextLabel::fontSharedMaterial_);
}

}  // namespace ui
