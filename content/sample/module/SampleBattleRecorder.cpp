/*
 * Records the battle as plain numbers from which it can be drawn later: the terrain's cells, the
 * path of each fighter and the health and head count of both sides over time. The first Tick sets
 * up one track per fighter; further ticks note deaths when the journal's count has changed and
 * take a sample when the next one is due. Finish adds a closing sample and has to run while the
 * fighters still exist. ToValue then needs nothing but what was gathered.
 */
#include "SampleBattleRecorder.h"

#include <algorithm>
#include <cmath>

#include "SampleMetaLayer.h"
#include "battle/core/FighterComponents.h"
#include "battle/core/SharedData.h"
#include "battle/core/terrain/TerrainMap.h"
#include "platform/core/Transform.h"

namespace sample_module {
namespace {

using Project::BattleModule::SharedData;

engine::Value List(const std::vector<float>& values) {
    engine::Value out = engine::Value::NewList();
    out.AsList()->reserve(values.size());
    for (float v : values) out.AsList()->push_back(engine::Value(v));
    return out;
}

// Gives an empty value when the battle has no map or the map has no cells.
engine::Value Terrain(const SharedData& shared) {
    const Project::BattleModule::TerrainMap* map = shared.terrainMap.get();
    if (!map || map->mapSize.x < 1 || map->mapSize.y < 1) return {};
    const float width = map->cellSize, depth = map->cellSize * Project::BattleModule::TerrainMap::kDepthScale;
    const glm::vec3 first = map->mapToWorld(0, 0);
    engine::Value terrain = engine::Value::NewTable();
    auto& t = *terrain.AsTable();
    // Moves from the middle of the first cell to its outer edge: a cell 2 wide with its middle at
    // x = -9 begins at x = -10.
    t.set("left", engine::Value(first.x - width * 0.5f));
    t.set("bottom", engine::Value(first.z - depth * 0.5f));
    t.set("cellWidth", engine::Value(width));
    t.set("cellDepth", engine::Value(depth));
    t.set("columns", engine::Value(map->mapSize.x));
    t.set("rows", engine::Value(map->mapSize.y));
    engine::Value blocks = engine::Value::NewList();
    for (int block : map->blocks) blocks.AsList()->push_back(engine::Value(block));
    t.set("blocks", blocks);
    return terrain;
}

}  // namespace

void SampleBattleRecorder::Tick(const SharedData& shared, const BattleJournal& journal, const std::vector<int>& fighters) {
    if (!started_) Start(shared, journal, fighters);
    // Deaths come before the sample, so a fighter that fell is closed at that spot and gets no
    // further point from the sample.
    if (journal.deaths != deathsSeen_) NoteDeaths(shared, journal);
    if (journal.battleTime >= nextSample_) Sample(shared, journal);
}

void SampleBattleRecorder::Finish(const SharedData& shared, const BattleJournal& journal) {
    if (!started_) return;
    if (journal.deaths != deathsSeen_) NoteDeaths(shared, journal);
    // Skipped when the last tick already took a sample at this time, which would otherwise appear
    // twice.
    if (time_.empty() || time_.back() < journal.battleTime) Sample(shared, journal);
}

void SampleBattleRecorder::Start(const SharedData& shared, const BattleJournal& journal, const std::vector<int>& fighters) {
    started_ = true;
    terrain_ = Terrain(shared);
    tracks_.reserve(fighters.size());
    for (int entity : fighters) {
        Track track;
        track.entity = entity;
        const auto found = journal.fighters.find(entity);
        // An entity the journal does not know is put on the player's side.
        track.player = found == journal.fighters.end() || found->second.player;
        if (shared.FighterTransformPool && shared.FighterTransformPool->Has(entity))
            track.transform = shared.FighterTransformPool->Get(entity).transform.get();
        // A fighter without a transform keeps its track, empty, so the tracks stay in the order of
        // the fighters given.
        track.ended = track.transform == nullptr;
        tracks_.push_back(std::move(track));
    }
}

// Gives the transform only while it is the one the track began with. If the entity's number has
// since passed to another fighter, the pointers differ and the old track does not follow the
// newcomer.
const engine::Transform* SampleBattleRecorder::Current(const SharedData& shared, const Track& track) const {
    if (track.ended || !shared.FighterTransformPool || !shared.FighterTransformPool->Has(track.entity)) return nullptr;
    const engine::Transform* now = shared.FighterTransformPool->Get(track.entity).transform.get();
    return now == track.transform ? now : nullptr;
}

void SampleBattleRecorder::NoteDeaths(const SharedData& shared, const BattleJournal& journal) {
    deathsSeen_ = journal.deaths;
    for (Track& track : tracks_) {
        if (track.died) continue;
        const auto found = journal.fighters.find(track.entity);
        if (found == journal.fighters.end() || found->second.deathTime < 0.0f) continue;
        track.died = true;
        // The spot is read from the fighter if it is still there. Otherwise the last sampled point
        // serves; points lie flat as x, z, x, z, so the last pair starts two from the end.
        if (const engine::Transform* transform = Current(shared, track)) {
            const glm::vec3 at = transform->position();
            track.deathX = at.x;
            track.deathZ = at.z;
        } else if (track.points.size() >= 2) {
            track.deathX = track.points[track.points.size() - 2];
            track.deathZ = track.points.back();
        }
        // The track ends where the fighter fell.
        if (!track.points.empty()) {
            track.points.push_back(track.deathX);
            track.points.push_back(track.deathZ);
        }
        track.ended = true;
    }
}

void SampleBattleRecorder::Sample(const SharedData& shared, const BattleJournal& journal) {
    // The next multiple of the interval after this time: with an interval of 0.5, a sample at 1.3
    // sets the next to (2 + 1) * 0.5 = 1.5. A long tick that passes several multiples yields one
    // sample.
    nextSample_ = (std::floor(journal.battleTime / kInterval) + 1.0f) * kInterval;
    float hp[2] = {0.0f, 0.0f}, living[2] = {0.0f, 0.0f};
    for (Track& track : tracks_) {
        const engine::Transform* transform = Current(shared, track);
        if (!transform) {
            // Once ended, a track gets no more samples, so its points have no gaps: the nth pair
            // belongs to the nth entry of time_, save for the extra pair a death adds.
            track.ended = true;
            continue;
        }
        const glm::vec3 at = transform->position();
        track.points.push_back(at.x);
        track.points.push_back(at.z);
        const int side = track.player ? 0 : 1;
        living[side] += 1.0f;
        if (shared.FighterValuePool && shared.FighterValuePool->Has(track.entity))
            hp[side] += std::max(shared.FighterValuePool->Get(track.entity).currentHP, 0.0f);
    }
    // The five series grow together, one entry per sample, so one index reads them all.
    time_.push_back(journal.battleTime);
    playerHp_.push_back(hp[0]);
    enemyHp_.push_back(hp[1]);
    playerLiving_.push_back(living[0]);
    enemyLiving_.push_back(living[1]);
}

engine::Value SampleBattleRecorder::ToValue() const {
    engine::Value record = engine::Value::NewTable();
    auto& table = *record.AsTable();
    table.set("interval", engine::Value(kInterval));
    table.set("terrain", terrain_);
    engine::Value fighters = engine::Value::NewList();
    for (const Track& track : tracks_) {
        engine::Value fighter = engine::Value::NewTable();
        auto& f = *fighter.AsTable();
        f.set("player", engine::Value(track.player));
        f.set("track", List(track.points));
        f.set("died", engine::Value(track.died));
        // Present only for the fallen, so a reader has to look at "died" first.
        if (track.died) f.set("deathAt", List({track.deathX, track.deathZ}));
        fighters.AsList()->push_back(fighter);
    }
    table.set("fighters", fighters);
    engine::Value series = engine::Value::NewTable();
    auto& s = *series.AsTable();
    s.set("time", List(time_));
    s.set("playerHp", List(playerHp_));
    s.set("enemyHp", List(enemyHp_));
    s.set("playerLiving", List(playerLiving_));
    s.set("enemyLiving", List(enemyLiving_));
    table.set("series", series);
    return record;
}

}  // namespace sample_module
