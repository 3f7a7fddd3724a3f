#pragma once

#include <functional>
#include <optional>
#include <string>

#include <glm/vec3.hpp>

#include "battle/core/BattleEnums.h"
#include "battle/core/SharedFighter.h"
#include "platform/behavior/TaskStatus.h"
#include "platform/core/ObjectTemplate.h"
#include "platform/core/Ref.h"

namespace bt {
class BehaviorTree;
}

namespace ecs {
class World;
}

namespace Project::BattleModule {
class BattleWorld;
class FighterView;
class SharedData;
}  // namespace Project::BattleModule

namespace Project::BattleModule::BehaviourTasks {

// What the emission and summon tasks share, whoever the emitter or summoner is: placing a
// new fighter, emitting a projectile with its global, push and auto-destroy rules, the
// summoner's skin and quality, and storing the new entity.
class FighterCreation {
public:
    // Moves the view, its push body and its position cell; turns the view when eulerAngles.
    using Place = std::function<void(FighterView& view, int entity)>;

    struct Projectile {
        engine::Ref<engine::ObjectTemplate> projectileTemplate;
        // Empty: no character model.
        std::string characterModelId;
        RaceOption raceOption = RaceOption::FromSource;
        bool enablePush = false;
        float pushRadius = 0.0f;
        bool isAutoDestroy = false;
        float autoDestroyTime = 0.0f;
        bool isGlobal = false;
    };

    FighterCreation() = delete;


    // datum + R(eulerAngles) x offset, the rotation applied about z, then x, then y.
    [[nodiscard]] static glm::vec3 InFrame(const glm::vec3& datum, const glm::vec3& eulerAngles, const glm::vec3& offset);
    // The datum fighter's position + offset, the offset turned by its heading when asked.
    [[nodiscard]] static glm::vec3 FromDatum(const SharedData& sharedData, int datum, const glm::vec3& offset,
                                             bool includeDatumRotation);
    // The datum fighter's heading angles; zero without a view.
    [[nodiscard]] static glm::vec3 DatumEulerAngles(const SharedData& sharedData, int datum);
    // Puts the view at position, syncs its push body, re-tags its cell, then turns it.
    static void PlaceView(SharedData& sharedData, FighterView& view, int entity, const glm::vec3& position,
                          const std::optional<glm::vec3>& eulerAngles);

    // The battle's one projectile of the template when settings ask for a global one, else -1.
    [[nodiscard]] static int GlobalProjectile(const SharedData& sharedData, const Projectile& settings);
    // A new projectile from emitter, placed, with its push collider and its removal request.
    // Failure, with nothing filed or requested, when the factory gives no view (a gone
    // emitter, or a world without a factory); else Success with the entity in id.
    static bt::TaskStatus EmitProjectile(BattleWorld* factory, SharedData& sharedData, ecs::World& world,
                                         const Projectile& settings, int emitter, bt::BehaviorTree* sourceBehavior,
                                         const Place& place, int& id);

    // The fighter whose skin and quality a summon follows: the source of a minion or
    // projectile summoner, else the summoner itself.
    [[nodiscard]] static int SkinHolder(const SharedData& sharedData, int summoner);
    // characterId with the skin holder's skin (the plain id without a model or skin).
    [[nodiscard]] static std::string SummonerSkinModelId(const SharedData& sharedData, int summoner,
                                                         const std::string& characterId);
    // The skin holder's extra quality, or fallback without its property.
    [[nodiscard]] static int SummonerExtraQuality(const SharedData& sharedData, int summoner, int fallback);

    // Adds id to store (emptied first when clearBeforeStore) unless store is none or id -1.
    static void Store(const SharedFighter& store, bool clearBeforeStore, int id);
};

}  // namespace Project::BattleModule::BehaviourTasks
