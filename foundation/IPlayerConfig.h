#pragma once

#include <string>

namespace Project {

// The player's settings, implemented by the meta layer and handed to the battle through
// DatabaseManager and to the UI shell's localization. Called on the main thread only.
class IPlayerConfig {
public:
    virtual ~IPlayerConfig() = default;

    virtual std::string GetCurrentLocalizationName() = 0;
    virtual bool IsAutoCastAcitveSkill() = 0;
    // Effect tasks skip their effects when false.
    virtual bool IsPlayBattleEffect() = 0;
    // The auto-framing camera.
    virtual bool IsUseIntelligentView() = 0;
};

}  // namespace Project
