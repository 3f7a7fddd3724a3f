// The host's battle step: the sample battle scene, set up for the sample terrain, a few
// characters from the sample sheets and a short battle, each step one line.
#include <iomanip>
#include <ostream>
#include <sstream>

#include "apps/HostSession.h"
#include "apps/SampleBattleListener.h"
#include "battle/core/BattleComponents.h"
#include "battle/core/BattleHelper.h"
#include "battle/core/SharedData.h"
#include "battle/core/terrain/TerrainMap.h"
#include "battle/view/fighters/FighterView.h"
#include "battle/world/BattleWorld.h"
#include "battle/world/BattleWorldTypes.h"
#include "foundation/assets/AssetManager.h"
#include "platform/assets/TextAsset.h"
#include "platform/core/Application.h"
#include "platform/core/Object.h"
#include "platform/core/ObjectTemplate.h"
#include "platform/core/Transform.h"
#include "platform/ecs/World.h"
#include "platform/physics2d/LayerMask.h"
#include "platform/render/Camera.h"

namespace Project {
namespace {

using BattleModule::BattleWorld;

constexpr const char* kBattleScene = "scenes/battle.scene";
constexpr const char* kPushTemplate = "prefabs/fighter_push.prefab";
constexpr const char* kOuterBuffs = "outer_buffs.json";
constexpr int kFighterHitLayer = 8;

const char* StateName(BattleWorld::State state) {
    static constexpr const char* kNames[] = {"None",     "PrepareRunning",  "TickStart",        "BehaviorTreePhase",
                                             "ECSPhase", "PhysicsPhase",    "WaitTickEndPhase", "Pause"};
    const int i = static_cast<int>(state);
    return i >= 0 && i < 8 ? kNames[i] : "?";
}

std::string Seconds(float seconds) {
    std::ostringstream text;
    text << std::fixed << std::setprecision(1) << seconds << " s";
    return text.str();
}

struct Placement {
    const char* id;
    Party party;
    float x, z;
};

}  // namespace

bool HostSession::RunBattle() {
    BattleModule::RegisterBattleWorldTypes();
    BattleModule::CharacterPlayer::SetCharacterConfig(std::make_shared<SampleCharacterConfig>());
    if (physics2d::LayerMask::NameToLayer("FighterHit") < 0) physics2d::LayerMask::SetLayerName(kFighterHitLayer, "FighterHit");

    auto scene = AssetManager::Instance()->LoadSceneAsync(kBattleScene, engine::LoadSceneMode::Additive, true);
    if (!RunFramesUntil([&] { return scene.IsCompleted(); }) || !std::move(scene).Result().scene) {
        err_ << "host: the battle scene " << kBattleScene << " did not load\n";
        return false;
    }
    BattleWorld* world = engine::Object::FindObjectOfType<BattleWorld>();
    if (!world || !world->fighterViewPool) {
        err_ << "host: the battle scene has no battle world with a view pool\n";
        return false;
    }
    // What the meta layer hands in: its listener, the fighters' push body and the outer buffs.
    std::shared_ptr<engine::ObjectTemplate> push;
    std::shared_ptr<assets::TextAsset> outerBuffs;
    auto loadPush = AssetManager::Instance()->LoadAssetAsync<engine::ObjectTemplate>(kPushTemplate);
    auto loadBuffs = AssetManager::Instance()->LoadAssetAsync<assets::TextAsset>(kOuterBuffs);
    RunFramesUntil([&] { return loadPush.IsCompleted() && loadBuffs.IsCompleted(); });
    push = std::move(loadPush).Result();
    outerBuffs = std::move(loadBuffs).Result();
    world->fighterViewPool->fighterPushTemplate = push;
    world->outerBuffData = outerBuffs;
    world->cameraOriginalPosition({0.0f, 20.0f, 0.0f});
    world->cameraOriginalOrthographicSize(16.0f);

    try {
        world->Initialize("1");
    } catch (const std::exception& e) {
        err_ << "host: battle set-up failed: " << e.what() << '\n';
        return false;
    }
    BattleModule::SharedData& shared = *world->GetSharedData();
    shared.battleWorldListener = std::make_shared<SampleBattleListener>();
    shared.playerAdvantageMultiplier = 1.0f;
    shared.enemyAdvantageMultiplier = 1.0f;
    const BattleModule::TerrainMap* map = shared.terrainMap.get();
    out_ << "battle: world set up for terrain \"1\": map " << (map ? map->mapSize.x : 0) << " x " << (map ? map->mapSize.y : 0)
         << " with " << (map ? map->blocks.size() : 0) << " blocked cells; 40-cell filter grid, "
         << world->GetEcsWorld()->GetPools().size() << " component pools, " << world->GetSystemCount()
         << " of the 112 systems\n";
    if (const render::Camera* camera = shared.worldCamera.get()) {
        const glm::vec3 at = camera->transform()->position();
        out_ << "battle: effect manager on the world and HUD roots; world camera at (" << at.x << ", " << at.y << ", " << at.z
             << ") size " << camera->orthographicSize() << ", touch drag, pinch and plane constraint on\n";
    }
    if (map) {
        // A path from below the wall at row 10 to above it, through its gap.
        BattleModule::TerrainMap& terrain = *shared.terrainMap;
        const glm::vec3 next = terrain.MoveTowards(terrain.mapToWorld(3, 8), terrain.mapToWorld(3, 12));
        out_ << "battle: terrain path from cell (3, 8) to (3, 12): " << terrain.pathList.size()
             << " cells around the wall, first waypoint (" << next.x << ", " << next.z << ")\n";
    }

    std::ostringstream created;
    int count = 0;
    for (const Placement& p : {Placement{"1001", Party::Player, -4.5f, -31.5f}, {"1002", Party::Player, 4.5f, -31.5f},
                               {"2001", Party::Enemy, -4.5f, 31.5f}, {"2001", Party::Enemy, 4.5f, 31.5f}}) {
        BattleModule::FighterDescriptor::CharacterDescription d;
        d.characterId = p.id;
        d.characterModelId = p.id;
        d.level = 1;
        d.skill1Level = d.skill2Level = d.skill3Level = d.skill4Level = 1;
        d.characterParty = p.party;
        d.hpAdjust = d.atkAdjust = d.defAdjust = 1.0f;
        int entity = -1;
        BattleModule::FighterView* view = nullptr;
        try {
            world->CreateCharacterFighter(d, false, false, entity, view);
        } catch (const std::exception& e) {
            err_ << "host: character " << p.id << " cannot be created: " << e.what() << '\n';
            return false;
        }
        view->transformCached()->SetPosition({p.x, 0.0f, p.z});
        view->SyncPhysicPosition();
        BattleModule::BattleHelper::CheckPositionCell(shared, entity);
        created << (count++ ? ", " : " ") << p.id << " " << (p.party == Party::Player ? "player" : "enemy") << " cell "
                << shared.FighterTransformPool->Get(entity).cellIndex << " HP " << world->GetCharacterCurrentHP(entity);
    }
    out_ << "battle: " << count << " characters from the sample sheets:" << created.str() << '\n';

    world->StartBattle();
    const int frames = 30;
    for (int i = 0; i < frames; ++i) engine::Application::RunFrame(options_.frameDelta);
    out_ << "battle: started, " << frames << " frames: battle time " << Seconds(shared.timeSinceStartup) << ", state "
         << StateName(world->GetBattleState()) << ", " << shared.updateSeparateCount << " update group, budget "
         << world->GetDynamicUpdateExceedTime() << " s\n";
    world->Pause();
    for (int i = 0; i < 6; ++i) engine::Application::RunFrame(options_.frameDelta);
    const float paused = shared.timeSinceStartup;
    world->SetGameSpeed(2.0f);
    world->Resume();
    for (int i = 0; i < 6; ++i) engine::Application::RunFrame(options_.frameDelta);
    out_ << "battle: paused 6 frames at " << Seconds(paused) << ", resumed at speed 2 for 6 frames: " << Seconds(shared.timeSinceStartup)
         << '\n';
    world->BattleTimeUp();
    out_ << "battle: time up: " << (shared.logger->battleResult ? "won" : "lost") << ", state "
         << StateName(world->GetBattleState()) << '\n';
    world->ClearFighters();
    return true;
}

}  // namespace Project
