#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/core/OrderedMap.h"
#include "platform/core/Ref.h"
#include "platform/core/TypeBuilder.h"

namespace Project::BattleModule {

// Maps a character skin to the effect templates it plays instead of the usual ones. The map
// from skin ids is built from `settings` on first use and never again, so later edits of
// `settings` are not seen; of two settings with one skin id the first counts.
// Field: settings, e.g. [{"skinId": "02", "source": [{"asset": "effects/hit_01.json"}],
//                          "reference": [{"asset": "effects/hit_01_gold.json"}]}].
class SkinReference : public engine::Behaviour {
public:
    struct Setting {
        std::string skinId;  // the text after the first "_" of a model id
        std::vector<engine::Ref<engine::GameObject>> source;     // templates this skin replaces
        std::vector<engine::Ref<engine::GameObject>> reference;  // their replacements, by index

        static void Reflect(engine::TypeBuilder<Setting>& type);
    };

    std::vector<Setting> settings;

    // The replacement of `source` for the skin: the first entry whose source is that very
    // object and whose replacement is present. False, and a null reference, otherwise.
    bool TryGet(std::string_view skinId, const engine::GameObject* source, engine::GameObject*& reference);
    [[nodiscard]] const engine::OrderedMap<std::string, Setting>& settingsRuntime();

    static void Reflect(engine::TypeBuilder<SkinReference>& type);

private:
    std::optional<engine::OrderedMap<std::string, Setting>> _settingsRuntime;
};

}  // namespace Project::BattleModule
