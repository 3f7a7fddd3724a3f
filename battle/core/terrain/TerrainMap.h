#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "battle/core/terrain/AStarSearch.h"
#include "battle/core/terrain/Cell.h"
#include "battle/core/terrain/IGridProvider.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "platform/core/TypeBuilder.h"

namespace Project::BattleModule {

// The walkability grid of a terrain, laid over the battlefield around anchorOffset, with a
// grid A* that gives the next waypoint toward a destination. A cell is cellSize wide along x
// and cellSize x 1.414 deep along z. Main thread only: every search shares the grid's cells.
class TerrainMap : public engine::Behaviour {
public:
    static constexpr float kDepthScale = 1.414f;

    // The cells of the map, indexed [x, y].
    class AStarGrid final : public AStar::IGridProvider {
    public:
        AStarGrid(int width, int height);

        [[nodiscard]] int Width() const noexcept { return width_; }
        [[nodiscard]] int Height() const noexcept { return height_; }
        [[nodiscard]] AStar::Vector2Int Size() const override { return {width_, height_}; }
        AStar::Cell& operator[](AStar::Vector2Int position) override { return at(position.X, position.Y); }
        AStar::Cell& at(int x, int y) { return cells_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)]; }
        void Reset() override;

    private:
        int width_;
        int height_;
        std::vector<AStar::Cell> cells_;
    };

    // Template settings.
    engine::Ref<engine::Transform> anchorOffset;
    glm::ivec2 mapSize{30, 30};
    float cellSize = 3.0f;
    // Blocked cells by number y * mapSize.x + x.
    std::vector<int> blocks;
    // Not read by the battle.
    engine::Ref<engine::Transform> collisionRoot;
    bool preview = true;

    // Made by Initialize.
    std::unique_ptr<AStarGrid> grid;
    std::unique_ptr<AStar::AStarSearch> pathFinding;
    // The path of the last search MoveTowards ran.
    std::vector<AStar::Cell*> pathList;

    TerrainMap();
    ~TerrainMap() override;

    // Makes the grid and its search and marks the blocks. A map size below 1 cell in either
    // direction, or a number outside the grid, throws std::invalid_argument naming it.
    void Initialize();
    // The centre of the next cell on the path from `from` toward `to` (height 0), or `to`
    // unchanged when the path has fewer than two cells. Positions beyond the map are taken at
    // the nearest cell of its edge. Throws std::logic_error before Initialize. The blocks are
    // fixed once the grid is made, so the next cell of each pair of cells is searched once.
    glm::vec3 MoveTowards(const glm::vec3& from, const glm::vec3& to);
    // The cell of a world position, truncated toward zero; not clamped.
    void worldToMap(const glm::vec3& world, int& x, int& y) const;
    // A cell's centre at height 0.
    [[nodiscard]] glm::vec3 mapToWorld(int mapX, int mapY) const;
    // Half extents of the map.
    [[nodiscard]] glm::vec3 centerPivotOffset() const;

    static void Reflect(engine::TypeBuilder<TerrainMap>& type);

private:
    [[nodiscard]] glm::vec3 anchor() const;

    // The next cell's number by start and goal cell numbers; -1 for a path of fewer than two
    // cells. Emptied when it grows past kMaxNextSteps.
    static constexpr std::size_t kMaxNextSteps = 1u << 16;
    std::unordered_map<std::uint64_t, int> nextStep_;
};

}  // namespace Project::BattleModule
