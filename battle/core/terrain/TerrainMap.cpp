/*
 * Lays a grid of walkable and blocked cells over the battlefield and answers where a mover should
 * head next. Initialize has to run before MoveTowards, which turns both world positions into
 * cells, clamps them to the grid and looks the pair up in nextStep_, running the A* only on a
 * miss. The cache holds cell numbers, not points, so a hit still goes through mapToWorld and
 * follows an anchor that has moved. worldToMap and mapToWorld share the anchor, cell size and
 * half-extent terms, so a change to one needs its mirror in the other.
 */
#include "battle/core/terrain/TerrainMap.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "platform/core/FloatToInt.h"
#include "platform/core/FieldCodec.h"
#include "platform/core/Transform.h"

namespace Project::BattleModule {

TerrainMap::AStarGrid::AStarGrid(int width, int height) : width_(width), height_(height) {
    cells_.reserve(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    // Row by row with x fastest, the layout at() indexes: at width 30, cell (2, 1) is element 32.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) cells_.emplace_back(AStar::Vector2Int{x, y});
    Reset();
}

void TerrainMap::AStarGrid::Reset() {
    for (AStar::Cell& cell : cells_) {
        cell.Parent = nullptr;
        cell.Closed = false;
        cell.G = 0.0;
        cell.H = 0.0;
        cell.F = 0.0;
    }
}

TerrainMap::TerrainMap() = default;
TerrainMap::~TerrainMap() = default;

void TerrainMap::Initialize() {
    if (mapSize.x < 1 || mapSize.y < 1)
        throw std::invalid_argument("TerrainMap: map size " + std::to_string(mapSize.x) + " x " +
                                    std::to_string(mapSize.y) + " has no cells");
    // at() does no range check, so a bad number has to be stopped before the blocks are marked.
    for (int number : blocks)
        if (number < 0 || number >= mapSize.x * mapSize.y)
            throw std::invalid_argument("TerrainMap: block " + std::to_string(number) + " lies outside the " +
                                        std::to_string(mapSize.x) + " x " + std::to_string(mapSize.y) + " grid");
    auto newGrid = std::make_unique<AStarGrid>(mapSize.x, mapSize.y);
    for (int number : blocks) newGrid->at(number % mapSize.x, number / mapSize.x).Blocked = true;
    // The old search goes before the next line destroys the old grid, so no search refers to a
    // dead one. Moving the unique_ptr keeps the new grid's address, so the search's reference
    // stays valid.
    pathFinding = std::make_unique<AStar::AStarSearch>(*newGrid);
    grid = std::move(newGrid);
    nextStep_.clear();
}

glm::vec3 TerrainMap::anchor() const {
    const engine::Transform* t = anchorOffset.get();
    return t ? t->position() : glm::vec3(0.0f);
}

void TerrainMap::worldToMap(const glm::vec3& world, int& x, int& y) const {
    const glm::vec3 a = anchor();
    const float s = cellSize;
    // Adding half the map width puts zero at the low edge: with the default sizes and a zero
    // anchor, x = 0 gives (0 + 45) / 3 = 15, while x = -46 gives -0.33, which truncates into cell
    // 0.
    x = engine::TruncateToInt(((world.x - a.x) + s * static_cast<float>(mapSize.x) * 0.5f) / s);
    y = engine::TruncateToInt(((world.z - a.z) + s * static_cast<float>(mapSize.y) * kDepthScale * 0.5f) / (s * kDepthScale));
}

glm::vec3 TerrainMap::mapToWorld(int mapX, int mapY) const {
    const glm::vec3 a = anchor();
    const float s = cellSize;
    return {(static_cast<float>(mapX) + 0.5f) * s + a.x - s * static_cast<float>(mapSize.x) * 0.5f, 0.0f,
            (static_cast<float>(mapY) + 0.5f) * s * kDepthScale + a.z - s * static_cast<float>(mapSize.y) * kDepthScale * 0.5f};
}

glm::vec3 TerrainMap::centerPivotOffset() const {
    return {cellSize * static_cast<float>(mapSize.x) * 0.5f, 0.0f,
            cellSize * static_cast<float>(mapSize.y) * kDepthScale * 0.5f};
}

glm::vec3 TerrainMap::MoveTowards(const glm::vec3& from, const glm::vec3& to) {
    if (!grid || !pathFinding) throw std::logic_error("TerrainMap: MoveTowards before Initialize");
    AStar::Vector2Int start;
    AStar::Vector2Int goal;
    worldToMap(from, start.X, start.Y);
    worldToMap(to, goal.X, goal.Y);
    const auto clampIn = [this](AStar::Vector2Int& p) {
        p.X = std::clamp(p.X, 0, grid->Width() - 1);
        p.Y = std::clamp(p.Y, 0, grid->Height() - 1);
    };
    clampIn(start);
    clampIn(goal);
    const auto number = [this](AStar::Vector2Int p) { return p.Y * grid->Width() + p.X; };
    // The start number fills the high 32 bits and the goal number the low 32, so a pair and its
    // reverse get different keys.
    const std::uint64_t key =
        static_cast<std::uint64_t>(static_cast<std::uint32_t>(number(start))) << 32 | static_cast<std::uint32_t>(number(goal));
    auto found = nextStep_.find(key);
    if (found == nextStep_.end()) {
        pathList.clear();
        pathFinding->Find(start, goal, pathList);
        // Emptied before the insert, so found stays valid and the map never exceeds the limit.
        // Element 0 of the path is the start cell, hence element 1 below.
        if (nextStep_.size() >= kMaxNextSteps) nextStep_.clear();
        found = nextStep_.emplace(key, pathList.size() < 2 ? -1 : number(pathList[1]->Location)).first;
    }
    if (found->second < 0) return to;
    return mapToWorld(found->second % grid->Width(), found->second / grid->Width());
}

void TerrainMap::Reflect(engine::TypeBuilder<TerrainMap>& type) {
    type.Name("Project.BattleModule.TerrainMap");
    type.Field("anchorOffset", &TerrainMap::anchorOffset);
    type.Property(
        "mapSize", engine::FieldCodec<std::vector<int32_t>>::TypeOf(),
        [](const TerrainMap& map) { return engine::FieldCodec<std::vector<int32_t>>::Get({map.mapSize.x, map.mapSize.y}); },
        [](TerrainMap& map, const engine::Value& value) {
            std::vector<int32_t> xy;
            engine::FieldCodec<std::vector<int32_t>>::Set(xy, value);
            if (xy.size() != 2) engine::codec::Mismatch(value, "a list of two ints");
            map.mapSize = {xy[0], xy[1]};
        });
    type.Field("cellSize", &TerrainMap::cellSize);
    type.Field("blocks", &TerrainMap::blocks);
    type.Field("collisionRoot", &TerrainMap::collisionRoot);
    type.Field("preview", &TerrainMap::preview);
}

}  // namespace Project::BattleModule
