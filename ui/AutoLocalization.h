#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "platform/core/TypeBuilder.h"
#include "platform/core/Value.h"
#include "platform/ui/FontAsset.h"
#include "platform/ui/TextLabel.h"

namespace Project {

class AutoLocalization;

// Picks a localized label's font for the current language.
class IAutoLocalizationImplementation {
public:
    virtual ~IAutoLocalizationImplementation() = default;
    virtual void UpdateFont(AutoLocalization& target, ui::TextLabel& textTarget) = 0;
};

// A text label's localized text: the text of its id in the current language, optionally
// formatted with arguments, set when enabled (again after a language change) and on refresh.
class AutoLocalization : public engine::Behaviour {
public:
    // Japanese labels use this font; every other language the label's own.
    static constexpr const char* kJapaneseFont = "SourceHanSansJP-Regular SDF";

    std::string id;
    bool previewInEditor = true;
    bool todoFlag = false;

    // The built-in font policy: a Japanese font for "ja_JP", the label's first font otherwise.
    class DefaultImplementation : public IAutoLocalizationImplementation {
    public:
        // Loads a font asset by address and hands it over (null on failure).
        using FontLoader = std::function<void(const std::string& address, std::function<void(ui::FontAssetPtr)> onLoaded)>;

        void UpdateFont(AutoLocalization& target, ui::TextLabel& textTarget) override;
        // The loader of fonts missing from the cache; the default asks the asset service for a
        // text asset holding the font's JSON ({"name": ...}).
        static void SetFontLoader(FontLoader loader);
        [[nodiscard]] std::size_t cachedFontCount() const noexcept { return fontCache_->size(); }

    private:
        void setFont(ui::TextLabel& textTarget, const std::string& fontName);
        std::shared_ptr<std::vector<std::pair<std::string, ui::FontAssetPtr>>> fontCache_ =
            std::make_shared<std::vector<std::pair<std::string, ui::FontAssetPtr>>>();
        [[nodiscard]] ui::FontAssetPtr cached(const std::string& name) const;
        static FontLoader& loader();
    };

    [[nodiscard]] static IAutoLocalizationImplementation& implementation();
    static void SetImplementation(std::shared_ptr<IAutoLocalizationImplementation> policy);

    void Refresh() { setText(true); }
    void SetLocalizationTextWithFormat(std::optional<std::vector<engine::Value>> args);

    [[nodiscard]] const std::string& initialFontName();
    [[nodiscard]] const std::string& initialFontMaterialName();
    [[nodiscard]] ui::TextLabel* textObject();
    [[nodiscard]] bool setFlag() const noexcept { return setFlag_; }
    [[nodiscard]] const std::string& localizationCache() const noexcept { return localizationCache_; }

    void OnEnable() override;
    void OnDisable() override;

    static void Reflect(engine::TypeBuilder<AutoLocalization>& type);

private:
    void setText(bool forceSet);
    [[nodiscard]] std::string tryGetLocalizationText(const std::string& localizationId) const;

    bool setFlag_ = false;
    std::optional<std::vector<engine::Value>> argumentsCache_;
    std::string localizationCache_;
    std::optional<std::string> initialFontName_;
    std::optional<std::string> initialFontMaterialName_;
    engine::Ref<ui::TextLabel> textObject_;
};

}  // namespace Project
