#pragma once

#include <memory>

namespace assets {
class TextAsset;
}  // namespace assets

namespace engine {
class Transform;
}  // namespace engine

namespace physics2d {
class PhysicsWorld;
}  // namespace physics2d

namespace Project {
class ExcelSheetManager;
class IPlayerConfig;
}  // namespace Project

namespace Project::BattleModule {

class EffectManager;
class SharedData;

// The first set-up of a battle world's shared context: services, the two hidden trigger
// colliders of the area searches, the attack-speed bounds, three sheets and the outer-buff
// definitions. Every input is checked and the text decoded before anything is made, so a
// failed set-up leaves nothing behind and can be tried again.
class SharedContextSetup {
public:
    static constexpr const char* kCircleColliderName = "SharedCircleCollider2D";
    static constexpr const char* kBoxColliderName = "SharedBoxCollider2D";
    static constexpr const char* kBoxColliderLayer = "FighterHit";

    struct Inputs {
        ExcelSheetManager* excelSheetManager = nullptr;
        std::shared_ptr<IPlayerConfig> playerConfig;
        std::shared_ptr<EffectManager> effectManager;
        // Parent of the two colliders (the view pool's physics root).
        engine::Transform* physicsRoot = nullptr;
        physics2d::PhysicsWorld* physicsWorld = nullptr;
        const assets::TextAsset* outerBuffData = nullptr;
    };
    struct Result {
        std::shared_ptr<SharedData> sharedData;
        float attackSpeedMin = 0.0f;
        float attackSpeedMax = 0.0f;
    };

    // Throws BattleSetupError for a missing input, a missing "parameter" sheet, an undefined
    // "FighterHit" layer or an outer-buff text that is not a list of definitions.
    static Result Create(const Inputs& inputs);
};

}  // namespace Project::BattleModule
