#pragma once

#include "SharedDataFixture.h"
#include "battle/core/BattleComponents.h"
#include "battle/core/PositionCellTags.h"
#include "battle/core/SharedFilters.h"
#include "platform/core/Application.h"
#include "platform/core/GameObject.h"

namespace battletest {

using Project::Party;

// What a test fighter is: side, kind and phase spaces.
struct Kind {
    Party party = Party::Player;
    bool hero = false;
    bool combat = true;
    bool affect = true;
};

// A context with the shared filters built, and fighters standing on scene transforms in the cells
// of the grid.
class CellGridTest : public SharedContextTest {
protected:
    void SetUp() override {
        SharedContextTest::SetUp();
        SharedFilters::Build(shared, world);
    }
    void TearDown() override {
        SharedContextTest::TearDown();
        engine::Application::Reset();
    }

    // A fighter of the kind at (x, 0, z), in no cell yet.
    int Stand(float x, float z, Kind kind = {}) {
        const int e = world.NewEntity();
        auto& ft = shared.FighterTransformPool->Add(e);
        ft.transform = engine::GameObject::Create("Fighter")->transform();
        ft.transform->SetPosition({x, 0.0f, z});
        shared.FighterPropertyPool->Add(e).party = kind.party;
        if (kind.party == Party::Player) shared.TagPlayerPartyPool->Add(e);
        else shared.TagEnemyPartyPool->Add(e);
        shared.TagCharacterPool->Add(e);
        if (kind.hero) shared.TagHeroPool->Add(e);
        else shared.TagTroopPool->Add(e);
        if (kind.combat) shared.TagSpaceCombatPool->Add(e);
        if (kind.affect) shared.TagSpaceAffectPool->Add(e);
        return e;
    }
    // Gives a fighter standing in the centre of the cell that cell's tag and index.
    virtual void EnterCell(int e, int cell) {
        VisitPositionCell(cell, [&]<class Tag>() { world.GetPool<Tag>().Add(e); });
        shared.FighterTransformPool->Get(e).cellIndex = cell;
    }
    // The centre of a cell.
    static glm::vec2 Centre(int cell) {
        return {static_cast<float>(cell % 4) * 9.0f - 18.0f + 4.5f, static_cast<float>(cell / 4) * 9.0f - 45.0f + 4.5f};
    }
    int PlaceInCell(int cell, Kind kind = {}) {
        const glm::vec2 c = Centre(cell);
        const int e = Stand(c.x, c.y, kind);
        EnterCell(e, cell);
        return e;
    }
    int CellOf(int e) { return shared.FighterTransformPool->Get(e).cellIndex; }
};

}  // namespace battletest
