#pragma once

#include <memory>
#include <string>
#include <vector>

#include "TaskFixture.h"
#include "battle/tasks/creation/CharacterCreationTasks.h"
#include "battle/view/fighters/FighterTestSupport.h"
#include "battle/world/FighterFactoryFixture.h"
#include "platform/core/Transform.h"
#include "platform/ecs/Systems.h"

namespace tasktest {

// A battle world with its full system list and the task library, over the sample sheets:
// fighters come from the world's own factory and trees are described inline.
class CreationFixture : public worldtest::FighterFactoryTest {
protected:
    void BeforeBuild() override {
        buildSystems = [this](ecs::Systems& list, const BattleSystemList::Settings& settings) {
            BattleSystemList::Add(list, settings);
            systems = &list;
        };
    }
    void SetUp() override {
        FighterFactoryTest::SetUp();
        pool->fighterPushTemplate = engine::ObjectTemplate::FromJson(fvtest::kPushTemplate);
        shared->propertyAdditionSheet = std::make_shared<Morvant::Utility::ExcelSheet>();
        shared->propertyAdditionSheet->Parse(worldtest::ReadSample("sheets/property_addition.json"));
        shared->deltaTime = 0.1f;
    }

    // A character made by the factory, standing at (x, 0, z) in its cell.
    int Character(const std::string& id, const std::string& modelId, Party party = Party::Player, float x = 0.0f,
                  float z = 0.0f) {
        auto d = Hero(id, party);
        d.characterModelId = modelId;
        int e = -1;
        FighterView* view = nullptr;
        world->CreateCharacterFighter(d, false, false, e, view);
        view->transformCached()->SetPosition({x, 0.0f, z});
        BattleHelper::CheckPositionCell(*shared, e);
        return e;
    }
    FighterView* View(int fighter) { return shared->FighterTransformPool->Get(fighter).view.get(); }
    glm::vec3 Position(int fighter) { return shared->FighterTransformPool->Get(fighter).transform->position(); }

    // Gives the fighter's view a tree of one root task, restarting at every tick, with the
    // fighter variable "t" and the list variable "notes".
    bt::BehaviorTree* Tree(int fighter, const std::string& root) {
        auto tpl = engine::ObjectTemplate::FromJson(
            R"({"name": "Tree", "components": [{"type": "bt.BehaviorTree", "fields": {"tree": {"variables": [)"
            R"({"name": "t", "kind": "SharedFighter"}, {"name": "d", "kind": "SharedFighter"},)"
            R"({"name": "notes", "kind": "SharedIntList"}], "root": )" + root + "}}}]}");
        templates.push_back(tpl);
        FighterView* view = View(fighter);
        view->LoadAsMinion(engine::Ref<engine::ObjectTemplate>(tpl.get()), nullptr);
        view->EnableFighterBehaviour();
        view->GetBehaviorTree()->SetRestartWhenComplete(true);
        return view->GetBehaviorTree();
    }
    template <class T>
    static T& Root(bt::BehaviorTree* tree) {
        return dynamic_cast<T&>(*tree->RootTask());
    }
    static bt::TaskStatus Run(bt::BehaviorTree* tree) {
        tree->Tick();
        return tree->RootTask()->LastStatus();
    }
    static FighterSet& Stored(bt::BehaviorTree* tree, const std::string& name = "t") {
        return tree->GetVariable<SharedFighterKind>(name)->Value()->Multiple();
    }
    // One ECS phase: every system once.
    void RunSystems(int count = 1) {
        for (int i = 0; i < count; ++i) systems->Run();
    }
    engine::Ref<engine::ObjectTemplate> Template() { return engine::Ref<engine::ObjectTemplate>(treeTemplate.get()); }

    ecs::Systems* systems = nullptr;
    std::vector<std::shared_ptr<engine::ObjectTemplate>> templates;
};

inline void ExpectNear(const glm::vec3& actual, const glm::vec3& expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f);
    EXPECT_NEAR(actual.y, expected.y, 1e-4f);
    EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}

}  // namespace tasktest
