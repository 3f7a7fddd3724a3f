#pragma once

#include <vector>

#include "platform/core/Value.h"

namespace engine {
class Transform;
}  // namespace engine

namespace Project::BattleModule {
class SharedData;
}  // namespace Project::BattleModule

namespace sample_module {

struct BattleJournal;

// What the battle's picture shows, recorded while the battle runs: the stage's terrain with its
// obstacles, each fighter's track (its position every kInterval battle seconds) and where it
// died, and each side's total HP and living fighters at the same times. It only reads
// positions and values; between samples a tick costs a comparison, or a walk over the
// fighters when one died.
class SampleBattleRecorder {
public:
    static constexpr float kInterval = 0.25f;

    // Once a tick, after the battle world's update; `fighters` are the armies' entities.
    void Tick(const Project::BattleModule::SharedData& shared, const BattleJournal& journal, const std::vector<int>& fighters);
    // At the battle's end, before its fighters are cleared: the last sample.
    void Finish(const Project::BattleModule::SharedData& shared, const BattleJournal& journal);

    // {"interval", "terrain": {"left", "bottom", "cellWidth", "cellDepth", "columns", "rows",
    // "blocks"}, "fighters": [{"player", "track": [x, z, ...], "died", "deathAt": [x, z]}],
    // "series": {"time", "playerHp", "enemyHp", "playerLiving", "enemyLiving"}}; positions
    // are the battlefield's x and z.
    [[nodiscard]] engine::Value ToValue() const;

private:
    struct Track {
        int entity = -1;
        bool player = true;
        // The fighter's transform while its entity holds it; a reused entity holds another.
        const engine::Transform* transform = nullptr;
        std::vector<float> points;
        bool ended = false;
        bool died = false;
        float deathX = 0.0f, deathZ = 0.0f;
    };

    void Start(const Project::BattleModule::SharedData& shared, const BattleJournal& journal, const std::vector<int>& fighters);
    void Sample(const Project::BattleModule::SharedData& shared, const BattleJournal& journal);
    // Marks the fighters that died since the last look, where they stand now.
    void NoteDeaths(const Project::BattleModule::SharedData& shared, const BattleJournal& journal);
    // The fighter's transform while its entity is still that fighter; null once it is gone.
    [[nodiscard]] const engine::Transform* Current(const Project::BattleModule::SharedData& shared, const Track& track) const;

    bool started_ = false;
    float nextSample_ = 0.0f;
    int deathsSeen_ = 0;
    engine::Value terrain_;
    std::vector<Track> tracks_;
    std::vector<float> time_, playerHp_, enemyHp_, playerLiving_, enemyLiving_;
};

}  // namespace sample_module
