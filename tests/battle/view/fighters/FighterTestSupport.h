/*
 * Gives fighter view tests a small battle scene with real component pools, a real view pool and
 * replaceable model loading. The fixture creates the scene, injects the fake world into the view
 * pool and directs model requests to JSON files or to templates supplied by the test. Tests then
 * create entities, bind views to them and describe behaviour trees as text. Entity data lives in
 * the ECS pools while the view finds it by entity number, so the components must be added before a
 * view reads them.
 */
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "battle/core/BattleTags.h"
#include "battle/core/BuffComponents.h"
#include "battle/core/FighterComponents.h"
#include "battle/core/SharedData.h"
#include "battle/view/fighters/FighterView.h"
#include "battle/view/fighters/FighterViewPool.h"
#include "battle/view/fighters/IBattleWorld.h"
#include "battle/view/model/CharacterPlayer.h"
#include "platform/behavior/BehaviorTree.h"
#include "platform/behavior/BehaviorTreeAsset.h"
#include "platform/behavior/SharedVariables.h"
#include "platform/core/Application.h"
#include "platform/core/GameObject.h"
#include "platform/core/ObjectTemplate.h"
#include "platform/core/TypeRegistry.h"
#include "platform/ecs/World.h"
#include "platform/physics2d/Physics2DComponents.h"
#include "platform/physics2d/PhysicsWorld.h"

namespace fvtest {

using namespace Project;
using namespace Project::BattleModule;

// A battle world standing in for the real one: its ECS world, context and physics.
class FakeBattleWorld final : public engine::Behaviour, public IBattleWorld {
public:
    ecs::World ecs{64};
    SharedData shared;
    physics2d::PhysicsWorld physics;
    float speedMin = 0.5f;
    float speedMax = 2.0f;
    // Records the views passed to ClearSingleFighter in call order, so a test can see which were
    // cleared.
    std::vector<FighterView*> cleared;
    // The one fighter statistic a test can set; defence, maximum health and move speed are fixed
    // at 0.
    float atk = 0.0f;

    // SharedData holds plain pointers into ecs, so both must live equally long. They do as members
    // of one object, and ecs is declared first, so it exists before the pools are requested here.
    FakeBattleWorld() {
        shared.FighterTransformPool = &ecs.GetPool<FighterTransform>();
        shared.FighterPropertyPool = &ecs.GetPool<FighterProperty>();
        shared.FighterValuePool = &ecs.GetPool<FighterValue>();
        shared.FighterSourcePool = &ecs.GetPool<FighterSource>();
        shared.SkillPropertyPool = &ecs.GetPool<SkillProperty>();
        shared.BuffIncreaseAttackSpeedPool = &ecs.GetPool<BuffIncreaseAttackSpeed>();
        shared.TagMinionPool = &ecs.GetPool<TagMinion>();
        shared.TagProjectilePool = &ecs.GetPool<TagProjectile>();
    }
    ecs::World* GetEcsWorld() override { return &ecs; }
    SharedData* GetSharedData() override { return &shared; }
    physics2d::PhysicsWorld* GetPhysicsWorld() override { return &physics; }
    float ParametersAttackSpeedMin() const override { return speedMin; }
    float ParametersAttackSpeedMax() const override { return speedMax; }
    // Nothing is actually cleared here; the call is only noted.
    void ClearSingleFighter(FighterView& view) override { cleared.push_back(&view); }
    float GetFighterATK(int) override { return atk; }
    float GetFighterDEF(int) override { return 0.0f; }
    float GetFighterMaxHP(int) override { return 0.0f; }
    float GetFighterMoveSpeed(int) override { return 0.0f; }
};

// The root carries a solid circle on a body of mass 3. The child Hit has a circle of the same
// radius, 0.4, that is a trigger and so detects overlaps without pushing.
constexpr const char* kPushTemplate = R"({"name": "Push",
  "components": [{"type": "physics2d.Rigidbody2D", "fields": {"mass": 3}},
                 {"type": "physics2d.CircleCollider2D", "fields": {"radius": 0.4}}],
  "children": [{"name": "Hit", "components": [{"type": "physics2d.CircleCollider2D",
                "fields": {"radius": 0.4, "isTrigger": true}}]}]})";

// Model ids name files of the sample content (unless a test names one file for all ids);
// loads complete at once unless deferred.
class SampleCharacterConfig final : public ICharacterConfig {
public:
    // The bare {0} makes the model id itself the address. With a text without {0}, one file serves
    // whatever id is asked for.
    std::string modelAssetPath = "{0}";
    std::string GetModelAssetPath(const std::string&) override { return modelAssetPath; }
    engine::Ref<GlobalCharacterData> data;
    GlobalCharacterData* GetGlobalCharacterData() override {
        // Created on first use, when the scene exists, and kept for later calls.
        if (!data) data = engine::GameObject::Create("CharacterData")->AddComponent<GlobalCharacterData>();
        return data.get();
    }
    std::string GetSharedCharacterRenderMaterial() override { return {}; }
};

// A pool in a scene with a fake battle world, sample models and trees described inline.
class FighterFixture : public ::testing::Test {
protected:
    void SetUp() override {
        engine::GameObject* root = engine::GameObject::Create("Battle");
        battle = root->AddComponent<FakeBattleWorld>();
        pool = root->AddComponent<FighterViewPool>();
        characterRoot = engine::GameObject::Create("Characters", root->transform())->transform();
        physicsRoot = engine::GameObject::Create("Physics", root->transform())->transform();
        // The roots and the push template are set before Inject, so the pool is complete when it
        // receives the shared data and the world.
        pool->characterRoot = characterRoot;
        pool->physicsRoot = physicsRoot;
        pool->fighterPushTemplate = engine::ObjectTemplate::FromJson(kPushTemplate);
        pool->Inject(&battle->shared, battle);
        CharacterPlayer::SetCharacterConfig(std::make_shared<SampleCharacterConfig>());
        // The loader captures this fixture, so it must not be called once the test is over.
        CharacterPlayer::SetAssetLoader([this](const std::string& address, std::function<void(std::shared_ptr<engine::Object>)> done) {
            // A template already stored under the address wins over the file, so a test can supply
            // its own model. A file that was read is stored too, and later loads of the address
            // share one template.
            auto found = models.find(address);
            std::shared_ptr<engine::ObjectTemplate> model;
            if (found != models.end()) model = found->second;
            else model = models[address] = engine::ObjectTemplate::FromFile(std::string(BG_SOURCE_DIR) + "/content/sample/models/" + address + ".json");
            // The model and the callback are captured by value, so the entry can be run after this
            // function has returned. Running it is the test's task; until then the view has no
            // model.
            if (deferModelLoads) pendingModelLoads.push_back([done, model] { done(model); });
            else done(model);
        });
    }
    void TearDown() override {
        // The character player's static settings outlast a scene, so they are reset separately
        // from the application.
        CharacterPlayer::ResetForTests();
        engine::Application::Reset();
    }

    // A new fighter entity with the components the view reads.
    int NewFighter(Party party = Party::Player) {
        // Only the value and property components are added. Skills, tags and the transform are
        // left to the caller, and tests rely on some of them being absent.
        const int e = battle->ecs.NewEntity();
        battle->ecs.GetPool<FighterValue>().Add(e);
        auto& p = battle->ecs.GetPool<FighterProperty>().Add(e);
        p.party = party;
        return e;
    }
    // A view in use bound to a new entity (the factory's first step).
    FighterView* NewView(int& entity) {
        // The entity number goes back through the reference parameter, because the view is the
        // return value.
        entity = NewFighter();
        FighterView* view = pool->Allocate();
        view->SetParty(Party::Player);
        view->fighterEntity(entity);
        // Transform and view are stored with the entity, so code that has only the number can
        // reach both.
        auto& ft = battle->ecs.GetPool<FighterTransform>().Add(entity);
        ft.view = view;
        ft.transform = view->transformCached();
        return view;
    }
    // A behaviour template whose tree is described inline.
    std::shared_ptr<engine::ObjectTemplate> TreeTemplate(const std::string& name, const std::string& treeJson) {
        // The texts are inserted without escaping, so the name may hold no quotes and treeJson
        // must be a complete JSON value. With {} the result ends in "tree": {}}}]}, closing
        // fields, component, array and object.
        auto t = engine::ObjectTemplate::FromJson(R"({"name": ")" + name +
                                                  R"(", "components": [{"type": "bt.BehaviorTree", "fields": {"tree": )" +
                                                  treeJson + "}}]}");
        // Tests pass the template on as a Ref made from the raw pointer, so the fixture keeps an
        // owner until the test ends.
        keptTemplates.push_back(t);
        return t;
    }

    FakeBattleWorld* battle = nullptr;
    FighterViewPool* pool = nullptr;
    engine::Transform* characterRoot = nullptr;
    engine::Transform* physicsRoot = nullptr;
    std::map<std::string, std::shared_ptr<engine::ObjectTemplate>> models;
    bool deferModelLoads = false;
    std::vector<std::function<void()>> pendingModelLoads;
    std::vector<std::shared_ptr<engine::ObjectTemplate>> keptTemplates;
};

}  // namespace fvtest
