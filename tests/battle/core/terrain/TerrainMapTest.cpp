/*
 * Checks how TerrainMap turns world positions into cells and back, and which waypoint MoveTowards
 * picks. Tests set the fields first and then call Initialize, which builds grid from them; the
 * conversions work without it, while MoveTowards throws. A search leaves its cells in pathList,
 * start cell first, so tests can check the route as well as the returned point.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

#include "battle/core/terrain/TerrainMap.h"
#include "platform/core/Application.h"
#include "platform/core/GameObject.h"
#include "platform/core/ObjectTemplate.h"
#include "platform/core/TypeRegistry.h"

namespace {

using Project::BattleModule::TerrainMap;

class TerrainMapTest : public ::testing::Test {
protected:
    void SetUp() override { map = engine::GameObject::Create("Terrain")->AddComponent<TerrainMap>(); }
    void TearDown() override { engine::Application::Reset(); }
    TerrainMap* map = nullptr;
};

TEST_F(TerrainMapTest, ConversionsAtTheDefaults) {
    map->Initialize();
    int x = -1;
    int y = -1;
    // The half extents are 45 and 63.63, which puts the origin in cell (15, 15). The centre of
    // cell (0, 0) lies half a cell inside the corner: -45 + 1.5 = -43.5 and -63.63 + 2.121 =
    // -61.509.
    map->worldToMap({0.0f, 0.0f, 0.0f}, x, y);
    EXPECT_EQ(x, 15);
    EXPECT_EQ(y, 15);
    const glm::vec3 corner = map->mapToWorld(0, 0);
    EXPECT_FLOAT_EQ(corner.x, -43.5f);
    EXPECT_FLOAT_EQ(corner.y, 0.0f);
    EXPECT_NEAR(corner.z, -61.509f, 1e-4f);
    const glm::vec3 half = map->centerPivotOffset();
    EXPECT_FLOAT_EQ(half.x, 45.0f);
    EXPECT_NEAR(half.z, 63.63f, 1e-4f);
}

TEST_F(TerrainMapTest, ConversionsFollowTheAnchor) {
    auto* anchor = engine::GameObject::Create("Anchor");
    anchor->transform()->SetPosition({10.0f, 5.0f, -20.0f});
    // The anchor becomes the centre of the map, so the x of cell (0, 0) moves from -43.5 to 10 -
    // 43.5 = -33.5.
    map->anchorOffset = anchor->transform();
    int x = -1;
    int y = -1;
    map->worldToMap({10.0f, 0.0f, -20.0f}, x, y);
    EXPECT_EQ(x, 15);
    EXPECT_EQ(y, 15);
    EXPECT_FLOAT_EQ(map->mapToWorld(0, 0).x, -33.5f);
}

TEST_F(TerrainMapTest, WaypointOnAnOpenMapIsANeighbourAtHeightZero) {
    map->Initialize();
    const glm::vec3 from = map->mapToWorld(0, 0) + glm::vec3(0.0f, 2.0f, 0.0f);
    const glm::vec3 to = map->mapToWorld(5, 5);
    const glm::vec3 next = map->MoveTowards(from, to);
    int x = -1;
    int y = -1;
    map->worldToMap(next, x, y);
    EXPECT_LE(std::abs(x), 1);
    EXPECT_LE(std::abs(y), 1);
    EXPECT_NE(x + y, 0);
    EXPECT_FLOAT_EQ(next.y, 0.0f);
    EXPECT_EQ(next, map->mapToWorld(x, y));
}

TEST_F(TerrainMapTest, SameCellReturnsTheDestinationUnchanged) {
    map->Initialize();
    const glm::vec3 to{0.4f, 3.0f, 0.2f};
    // Both points lie in one cell, so the exact destination comes back, height 3 included, instead
    // of a cell centre.
    EXPECT_EQ(map->MoveTowards({0.1f, 0.0f, 0.1f}, to), to);
    EXPECT_EQ(map->pathList.size(), 1u);
}

TEST_F(TerrainMapTest, BlocksAreMarkedByNumberAndAvoided) {
    map->mapSize = {4, 3};
    // Numbers run along x first, as y * 4 + x: 1 is (1, 0), 5 is (1, 1) and 11 is (3, 2).
    map->blocks = {1, 5, 11};
    map->Initialize();
    EXPECT_TRUE(map->grid->at(1, 0).Blocked);
    EXPECT_TRUE(map->grid->at(1, 1).Blocked);
    EXPECT_TRUE(map->grid->at(3, 2).Blocked);
    EXPECT_FALSE(map->grid->at(0, 0).Blocked);
    // From (0, 0) the wall at x = 1 is passed through row 2.
    map->MoveTowards(map->mapToWorld(0, 0), map->mapToWorld(2, 0));
    ASSERT_GE(map->pathList.size(), 2u);
    for (const auto* cell : map->pathList) EXPECT_FALSE(cell->Blocked);
    // Entry 0 is the start. With (1, 0) and (1, 1) blocked, (0, 1) is the only possible first
    // step.
    EXPECT_EQ(map->pathList[1]->Location, (AStar::Vector2Int{0, 1}));
}

TEST_F(TerrainMapTest, PositionsBeyondTheMapUseTheNearestEdgeCell) {
    map->mapSize = {5, 5};
    map->cellSize = 2.0f;
    map->Initialize();
    // Clamping gives column 0 for x = -100, column 4 for x = 100 and row 0 for z = -100.
    const glm::vec3 next = map->MoveTowards({-100.0f, 0.0f, -100.0f}, {100.0f, 0.0f, -100.0f});
    EXPECT_EQ(map->pathList.front()->Location, (AStar::Vector2Int{0, 0}));
    EXPECT_EQ(map->pathList.back()->Location, (AStar::Vector2Int{4, 0}));
    EXPECT_EQ(next, map->mapToWorld(1, 0));
}

// Waypoints are kept by pair of cells: asked again, in any order and after other searches, each
// pair gives what a search of its own gives.
TEST_F(TerrainMapTest, RepeatedWaypointsMatchAFreshSearch) {
    map->mapSize = {9, 7};
    map->blocks = {3, 12, 21, 30, 40, 41, 42, 50};
    map->Initialize();
    std::vector<std::pair<glm::vec3, glm::vec3>> pairs;
    // 9 and 7 share no factor, so the 40 starts are 40 different cells; the offset keeps each
    // start inside its cell.
    for (int i = 0; i < 40; ++i)
        pairs.emplace_back(map->mapToWorld((i * 5) % 9, (i * 3) % 7) + glm::vec3(0.3f, 0.0f, -0.2f),
                           map->mapToWorld((i * 7 + 2) % 9, (i + 4) % 7));
    // None of the 40 pairs stays within one cell, so this one adds that case, on a blocked cell: 4
    // * 9 + 4 = 40.
    pairs.emplace_back(map->mapToWorld(4, 4), map->mapToWorld(4, 4) + glm::vec3(0.1f, 0.0f, 0.1f));
    std::vector<glm::vec3> first;
    for (const auto& [from, to] : pairs) first.push_back(map->MoveTowards(from, to));
    for (int round = 0; round < 2; ++round) {
        for (std::size_t k = pairs.size(); k-- > 0;) {
            auto* fresh = engine::GameObject::Create("Fresh")->AddComponent<TerrainMap>();
            fresh->mapSize = map->mapSize;
            fresh->blocks = map->blocks;
            fresh->Initialize();
            const glm::vec3 expected = fresh->MoveTowards(pairs[k].first, pairs[k].second);
            EXPECT_EQ(first[k], expected) << "pair " << k;
            EXPECT_EQ(map->MoveTowards(pairs[k].first, pairs[k].second), expected) << "pair " << k << " round " << round;
        }
    }
}

TEST_F(TerrainMapTest, BadSettingsAreRefusedNamingThem) {
    map->mapSize = {3, 3};
    // A 3 by 3 map has numbers 0 to 8, so 9 is the first one outside; the refusal must leave grid
    // null.
    map->blocks = {2, 9};
    try {
        map->Initialize();
        FAIL() << "no error";
    } catch (const std::invalid_argument& e) {
        EXPECT_NE(std::string(e.what()).find("block 9"), std::string::npos) << e.what();
    }
    EXPECT_EQ(map->grid, nullptr);
    map->blocks = {-1};
    EXPECT_THROW(map->Initialize(), std::invalid_argument);
    // Without blocks, the zero width is the only wrong setting. No Initialize has succeeded by
    // now, so MoveTowards has no grid to search.
    map->blocks = {};
    map->mapSize = {0, 3};
    EXPECT_THROW(map->Initialize(), std::invalid_argument);
    EXPECT_THROW(map->MoveTowards({}, {}), std::logic_error);
}

TEST_F(TerrainMapTest, LoadsFromATemplate) {
    engine::TypeRegistry::BuiltIn().Register<TerrainMap>();
    auto asset = engine::ObjectTemplate::FromJson(R"({"name": "terrain",
      "components": [{"type": "Project.BattleModule.TerrainMap",
                      "fields": {"mapSize": [6, 4], "cellSize": 2.5, "blocks": [7, 8]}}]})");
    auto* instance = asset->Instantiate();
    auto* loaded = instance->GetComponent<TerrainMap>();
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->mapSize, glm::ivec2(6, 4));
    EXPECT_FLOAT_EQ(loaded->cellSize, 2.5f);
    EXPECT_EQ(loaded->blocks, (std::vector<int>{7, 8}));
    // One number cannot fill both parts of mapSize. The lambda covers parsing and instantiating,
    // so either step may throw.
    const auto bad = [] {
        engine::ObjectTemplate::FromJson(R"({"name": "t", "components": [{"type":
          "Project.BattleModule.TerrainMap", "fields": {"mapSize": [6]}}]})")->Instantiate();
    };
    EXPECT_THROW(bad(), std::exception);
}

}  // namespace
