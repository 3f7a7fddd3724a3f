#pragma once

#include <memory>
#include <vector>

#include "battle/view/effects/EffectModule.h"
#include "platform/core/Behaviour.h"
#include "platform/core/ObjectTemplate.h"
#include "platform/core/Ref.h"
#include "platform/core/TypeBuilder.h"

namespace Project::BattleModule {

// The component of a character's collection template: its behaviour template and the effect
// and projectile templates its skills use. The templates are assets the loader keeps alive;
// effect templates are named as assets ({"asset": "effects/hit_01.json"}) and stand for the
// EffectModule of each template's prefab.
class CharacterCollection : public engine::Behaviour {
public:
    struct ProjectileData {
        engine::Ref<engine::ObjectTemplate> Projectile;
        int Count = 0;

        static void Reflect(engine::TypeBuilder<ProjectileData>& type) {
            type.Name("Project.BattleModule.CharacterCollection+ProjectileData");
            type.Field("Projectile", &ProjectileData::Projectile);
            type.Field("Count", &ProjectileData::Count);
        }
    };

    // The template carrying the character's behaviour tree, or null.
    engine::Ref<engine::ObjectTemplate> characterAI;
    std::vector<ProjectileData> Projectiles;

    // A copy of the effect templates.
    [[nodiscard]] std::vector<engine::Ref<EffectModule>> Effects() const { return effects; }
    void SetEffects(std::vector<engine::Ref<EffectModule>> value) { effects = std::move(value); }

    static void Reflect(engine::TypeBuilder<CharacterCollection>& type) {
        type.Name("Project.BattleModule.CharacterCollection");
        type.Field("characterAI", &CharacterCollection::characterAI);
        type.Field("effects", &CharacterCollection::effects).Private();
        type.Field("Projectiles", &CharacterCollection::Projectiles);
    }

private:
    std::vector<engine::Ref<EffectModule>> effects;
};

}  // namespace Project::BattleModule
