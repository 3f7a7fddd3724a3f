#pragma once

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "battle/core/ContainerPools.h"
#include "battle/core/SharedData.h"
#include "battle/core/SharedFilters.h"
#include "foundation/sheets/ExcelSheet.h"
#include "platform/ecs/World.h"
#include "support/Files.h"

namespace battletest {

using namespace Project::BattleModule;

// Fills the cached pools of the context from the world, in set-up's order.
inline void FillSharedPools(SharedData& shared, ecs::World& world) { SharedFilters::FetchPools(shared, world); }

inline std::shared_ptr<Morvant::Utility::ExcelSheet> MakeSheet(const std::string& text) {
    auto sheet = std::make_shared<Morvant::Utility::ExcelSheet>();
    sheet->Parse(text);
    return sheet;
}

// A file of the sample content by its path below content/sample.
inline std::string ReadSampleFile(const std::string& relativePath) {
    return testsupport::ReadFile(testsupport::SourcePath("content/sample/" + relativePath));
}

// A battle world with the context's pools filled.
class SharedContextTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetAllContainerPoolsForTests();
        FillSharedPools(shared, world);
    }
    void TearDown() override {
        world.DelAllEntities();
        ResetAllContainerPoolsForTests();
    }

    // A new entity with a FighterProperty whose adjusts are 1.
    int NewFighter(float baseHP = 0.0f, float baseATK = 0.0f, float baseDEF = 0.0f, float moveSpeed = 0.0f) {
        const int entity = world.NewEntity();
        FighterProperty& property = shared.FighterPropertyPool->Add(entity);
        property.baseHP = baseHP;
        property.baseATK = baseATK;
        property.baseDEF = baseDEF;
        property.moveSpeed = moveSpeed;
        property.hpAdjust = 1.0f;
        property.atkAdjust = 1.0f;
        property.defAdjust = 1.0f;
        return entity;
    }

    ecs::World world;
    SharedData shared;
};

}  // namespace battletest
