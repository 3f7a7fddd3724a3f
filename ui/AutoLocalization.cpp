/*
 * Writes a label's text for the current language and then lets a font policy shared by all labels
 * choose its font. Enabling, refreshing and new arguments all lead to setText, which compares the
 * language with the one it last saw. The default policy keeps the fonts it has met in a cache and
 * swaps them by name, asking a replaceable loader for those it lacks.
 */
#include "ui/AutoLocalization.h"

#include <exception>

#include "foundation/assets/AssetManager.h"
#include "foundation/serialize/JSON.h"
#include "foundation/text/StringFormat.h"
#include "platform/assets/TextAsset.h"
#include "platform/render/Material.h"
#include "ui/LocalizationManager.h"

namespace Project {
namespace {

std::shared_ptr<IAutoLocalizationImplementation>& Policy() {
    static std::shared_ptr<IAutoLocalizationImplementation> policy;
    return policy;
}

}  // namespace

IAutoLocalizationImplementation& AutoLocalization::implementation() {
    // Setting a null policy therefore brings back the default one, newly made and with an empty
    // font cache.
    if (!Policy()) Policy() = std::make_shared<DefaultImplementation>();
    return *Policy();
}

void AutoLocalization::SetImplementation(std::shared_ptr<IAutoLocalizationImplementation> policy) { Policy() = std::move(policy); }

void AutoLocalization::Reflect(engine::TypeBuilder<AutoLocalization>& type) {
    type.Name("Project.AutoLocalization");
    type.Field("id", &AutoLocalization::id);
    type.Field("previewInEditor", &AutoLocalization::previewInEditor);
    type.Field("todoFlag", &AutoLocalization::todoFlag);
}

ui::TextLabel* AutoLocalization::textObject() {
    if (!textObject_) textObject_ = GetComponent<ui::TextLabel>();
    return textObject_.get();
}

const std::string& AutoLocalization::initialFontName() {
    // The name is taken once, and an empty string is kept too, so a label without a font is not
    // looked at again. Later font swaps do not change it.
    if (!initialFontName_) {
        ui::TextLabel* label = textObject();
        initialFontName_ = label && label->font() ? label->font()->name : std::string();
    }
    return *initialFontName_;
}

const std::string& AutoLocalization::initialFontMaterialName() {
    if (!initialFontMaterialName_) {
        ui::TextLabel* label = textObject();
        initialFontMaterialName_ = label && label->fontSharedMaterial() ? label->fontSharedMaterial()->name() : std::string();
    }
    return *initialFontMaterialName_;
}

void AutoLocalization::OnEnable() {
    // Not forced: a label enabled again in the same language keeps its present text, and only its
    // font is checked.
    setText(false);
    LocalizationManager::Instance()->RegisterActive(this);
}

void AutoLocalization::OnDisable() {
    // A disabling never creates the manager.
    if (LocalizationManager* manager = LocalizationManager::NativeInstance().get()) manager->UnregisterActive(this);
}

void AutoLocalization::SetLocalizationTextWithFormat(std::optional<std::vector<engine::Value>> args) {
    // The arguments stay for later language changes and refreshes; passing no value returns the
    // label to its plain text.
    argumentsCache_ = std::move(args);
    setText(true);
}

std::string AutoLocalization::tryGetLocalizationText(const std::string& localizationId) const {
    LocalizationManager* manager = LocalizationManager::NativeInstance().get();
    // Without a manager the id itself is shown.
    return manager ? manager->GetLocalizationStringWithNoun(localizationId) : localizationId;
}

void AutoLocalization::setText(bool forceSet) {
    const std::string current = LocalizationManager::Instance()->GetCurrentLocalization();
    const bool changed = forceSet || current != localizationCache_;
    ui::TextLabel* label = textObject();
    // With "ja_JP" both current and cached, an unforced call writes only if no text was set
    // before. An empty id leaves the label's own text alone.
    if (!id.empty() && (changed || !setFlag_)) {
        if (label) {
            if (argumentsCache_) {
                try {
                    label->SetText(Morvant::Utility::StringFormat::Format(tryGetLocalizationText(id), std::span<const engine::Value>(*argumentsCache_)));
                } catch (const std::exception&) {
                    // A text whose placeholders cannot be formatted with these arguments falls
                    // back to the id instead of letting the exception out.
                    label->SetText(id);
                }
            } else {
                label->SetText(tryGetLocalizationText(id));
            }
        }
        setFlag_ = true;
    }
    if (label) {
        (void)initialFontName();
        // The line above records the label's first font before the policy can replace it;
        // otherwise the swapped font would be remembered as the original.
        implementation().UpdateFont(*this, *label);
    }
    localizationCache_ = current;
}

// The default font policy.

AutoLocalization::DefaultImplementation::FontLoader& AutoLocalization::DefaultImplementation::loader() {
    static FontLoader load = [](const std::string& address, std::function<void(ui::FontAssetPtr)> onLoaded) {
        (void)AssetManager::Instance()->LoadAssetAsync<assets::TextAsset>(
            address, {}, [onLoaded](std::shared_ptr<assets::TextAsset> text) {
                // On a missing asset, or JSON without a string "name", onLoaded is not called and
                // the cache stays as it was.
                if (!text) return;
                const auto json = Morvant::Utility::JSON::JsonDecode(text->text());
                const engine::Value* name = json.IsTable() ? json.AsTable()->get("name") : nullptr;
                if (!name || !name->IsString()) return;
                auto font = std::make_shared<ui::FontAsset>();
                font->name = name->AsString();
                // A name of "Demo SDF" gives a material called "Demo SDF Material".
                font->material = std::make_shared<render::Material>(std::string(), font->name + " Material");
                onLoaded(std::move(font));
            });
    };
    return load;
}

void AutoLocalization::DefaultImplementation::SetFontLoader(FontLoader fontLoader) { loader() = std::move(fontLoader); }

// Searches by exact name; a null result tells setFont that the font has to be loaded.
ui::FontAssetPtr AutoLocalization::DefaultImplementation::cached(const std::string& name) const {
    for (const auto& [key, font] : *fontCache_)
        if (key == name) return font;
    return nullptr;
}

void AutoLocalization::DefaultImplementation::UpdateFont(AutoLocalization& target, ui::TextLabel& textTarget) {
    const ui::FontAssetPtr& font = textTarget.font();
    const std::string fontName = font ? font->name : std::string();
    // Stores the label's own font before any swap. A label that starts with "Demo SDF" and turns
    // Japanese can then get "Demo SDF" back from the cache without a load.
    if (font && !cached(fontName)) fontCache_->emplace_back(fontName, font);
    if (LocalizationManager::Instance()->GetCurrentLocalization() == "ja_JP") {
        if (fontName != kJapaneseFont) setFont(textTarget, kJapaneseFont);
    } else if (fontName != target.initialFontName()) {
        setFont(textTarget, target.initialFontName());
    }
}

void AutoLocalization::DefaultImplementation::setFont(ui::TextLabel& textTarget, const std::string& fontName) {
    if (ui::FontAssetPtr font = cached(fontName)) {
        // Taken before SetFont changes the label, so the old material's look can be carried over
        // to the new font.
        const render::MaterialPtr previous = textTarget.fontSharedMaterial();
        textTarget.SetFont(font);
        if (previous) ui::TextLabel::CopyMaterialPresetProperties(*previous, *textTarget.fontMaterial());
        return;
    }
    // The callback holds the cache weakly, so a load that ends after the policy is gone does
    // nothing. It only fills the cache; the label changes font when a later UpdateFont finds the
    // entry.
    std::weak_ptr<std::vector<std::pair<std::string, ui::FontAssetPtr>>> cache = fontCache_;
    loader()(ui::FontAsset::AddressOf(fontName), [cache, fontName](ui::FontAssetPtr loaded) {
        auto fonts = cache.lock();
        if (!fonts || !loaded) return;
        // Several labels may request the same font before the first load ends; the first result
        // stays and the others are dropped, keeping names unique.
        for (const auto& entry : *fonts)
            if (entry.first == fontName) return;
        fonts->emplace_back(fontName, std::move(loaded));
    });
}

}  // namespace Project
