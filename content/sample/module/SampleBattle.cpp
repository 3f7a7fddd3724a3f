// The sample battle as the meta layer plays it: the battle scene, the world set up for the
// stage's terrain, both armies from the sheet "army", the battle, and its result and
// statistics. Driven from the module driver's frame hook, one stage per frame.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <exception>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "SampleBattleRecorder.h"
#include "SampleMetaLayer.h"
#include "battle/core/BattleComponents.h"
#include "battle/core/BattleTags.h"
#include "battle/core/BuffComponents.h"
#include "battle/core/FighterComponents.h"
#include "battle/core/SharedData.h"
#include "battle/core/Statistics.h"
#include "battle/systems/BattleHelper.h"
#include "battle/view/fighters/Category.h"
#include "battle/tasks/scripts/CustomActionBase.h"
#include "battle/view/fighters/FighterView.h"
#include "battle/world/BattleWorld.h"
#include "foundation/DatabaseManager.h"
#include "foundation/assets/AssetManager.h"
#include "foundation/sheets/ExcelSheet.h"
#include "foundation/sheets/ExcelSheetManager.h"
#include "platform/assets/TextAsset.h"
#include "platform/core/Object.h"
#include "platform/core/ObjectTemplate.h"
#include "platform/core/ProfilerRecorder.h"
#include "platform/core/Random.h"
#include "platform/core/Transform.h"
#include "platform/core/TypeBuilder.h"
#include "platform/core/TypeRegistry.h"
#include "platform/ecs/World.h"
#include "platform/physics2d/LayerMask.h"

namespace sample_module {

using Project::BattleModule::BattleWorld;
using Project::BattleModule::SharedData;

namespace {

// Asset paths and the stage id are fixed here; the stage id picks the row of the sheet "stage" and
// filters the rows of the sheet "army".
constexpr const char* kBattleScene = "scenes/battle.scene";
constexpr const char* kPushTemplate = "prefabs/fighter_push.prefab";
constexpr const char* kOuterBuffs = "outer_buffs.json";
constexpr const char* kStageId = "1";
// Used just when the layer "FighterHit" has no number yet; a layer already registered under that
// name keeps its own.
constexpr int kFighterHitLayer = 8;
// Formation: fighters per row (more for large armies, which fill the field's width), the
// field's half width, the spacing between rows and the front row's distance from the middle.
constexpr int kRowLength = 6;
// The outermost fighters of a full row stand at x = -15 and x = 15.
constexpr float kHalfWidth = 15.0f;
constexpr float kRowSpacing = 3.0f;
constexpr float kFrontRow = 15.0f;

std::string Seconds(float seconds) {
    char text[32];
    std::snprintf(text, sizeof text, "%6.1f s", static_cast<double>(seconds));
    return text;
}

// Counts the calling thread alone, so a difference between two readings means something only when
// both were taken on the same thread.
double ThreadCpuSeconds() { return static_cast<double>(engine::ProfilerCounters::ThreadCpuNanoseconds()) * 1e-9; }

std::shared_ptr<Morvant::Utility::ExcelSheet> Sheet(const char* name) {
    return Project::ExcelSheetManager::Instance()->GetSheet(name);
}

// A state machine that holds one battle at a time. Begin starts the scene load, and each Advance
// then runs the handler of the current stage, which either returns to wait, moves stage_ on, or
// calls Fail. What Report needs is copied into members before the fighters are cleared, so the
// report does not depend on the battle world still being there.
class SampleBattle {
public:
    // The normal path runs from left to right up to Finished. Failed can be reached from each of
    // the three working stages, and both end stages stay until the next Begin.
    enum class Stage { Idle, LoadingScene, LoadingInputs, Running, Finished, Failed };

    // One instance for the whole process: the script methods, the frame hook and the battle cry
    // task reach the same battle through it, and the callback given to the world can keep a plain
    // this.
    static SampleBattle& Instance() {
        static SampleBattle battle;
        return battle;
    }

    // Starts over at whatever stage the last battle was. Assigning a fresh object resets every
    // member at once, so a new field needs no line here as long as its default value is right.
    void Begin(int32_t seed) {
        *this = SampleBattle();
        // Kept for the report, so that a result can be matched with the seed that led to it.
        seed_ = seed;
        // Both clocks start before the seeding and the scene load, so the set-up times include
        // them.
        setUpFrom_ = std::chrono::steady_clock::now();
        setUpCpuFrom_ = ThreadCpuSeconds();
        // Seeded before the scene load and the creation of the armies, so that draws from this
        // generator during the set-up follow from the seed as well as those in the battle.
        engine::Random::InitState(seed);
        Project::DatabaseManager::Instance()->playerConfig = std::make_shared<SamplePlayerConfig>();
        Project::BattleModule::CharacterPlayer::SetCharacterConfig(std::make_shared<SampleCharacterConfig>());
        // A layer number below zero means the name is unknown. From the second battle on the name
        // is there and this does nothing.
        if (physics2d::LayerMask::NameToLayer("FighterHit") < 0) physics2d::LayerMask::SetLayerName(kFighterHitLayer, "FighterHit");
        scene_ = Project::AssetManager::Instance()->LoadSceneAsync(kBattleScene, engine::LoadSceneMode::Additive, true);
        stage_ = Stage::LoadingScene;
    }

    // Does at most one stage's work per call and nothing when idle or ended, so the frame hook can
    // call it without asking for the stage. An exception from a handler ends the battle as Failed
    // with its text as the reason instead of reaching the hook.
    void Advance() {
        try {
            switch (stage_) {
                case Stage::LoadingScene: return LoadScene();
                case Stage::LoadingInputs: return SetUp();
                case Stage::Running: return Run();
                default: return;
            }
        } catch (const std::exception& e) {
            Fail(e.what());
        }
    }

    // True for a failed battle too, so that a caller waiting for the end does not wait forever;
    // the key "error" in the report tells the two apart.
    [[nodiscard]] bool IsFinished() const { return stage_ == Stage::Finished || stage_ == Stage::Failed; }

    // Gives a table with the single key "error" unless the battle ran to its end. After a full
    // battle that key is absent and the figures below are there.
    [[nodiscard]] engine::Value Report() const {
        engine::Value report = engine::Value::NewTable();
        auto& table = *report.AsTable();
        if (stage_ == Stage::Failed || stage_ != Stage::Finished) {
            table.set("error", engine::Value(stage_ == Stage::Failed ? error_ : std::string("the battle has not ended")));
            return report;
        }
        table.set("seed", engine::Value(seed_));
        table.set("stage", engine::Value(stageName_));
        table.set("playerFighters", engine::Value(playerCount_));
        table.set("enemyFighters", engine::Value(enemyCount_));
        engine::Value prewarm = engine::Value::NewTable();
        prewarm.AsTable()->set("effects", engine::Value(prewarmed_.effects));
        prewarm.AsTable()->set("projectiles", engine::Value(prewarmed_.projectiles));
        table.set("prewarm", prewarm);
        engine::Value moments = engine::Value::NewList();
        for (const auto& m : journal_.moments) moments.AsList()->push_back(m);
        table.set("moments", moments);
        // There are just two answers: a battle the player did not win counts for the enemy, also
        // when the time ran out, which "timeUp" shows separately.
        table.set("winner", engine::Value(std::string(playerWon_ ? "player" : "enemy")));
        table.set("timeUp", engine::Value(timeUp_));
        table.set("battleTime", engine::Value(journal_.battleTime));
        table.set("ticks", engine::Value(ticks_));
        table.set("frameCpu", engine::Value(frameCpu_));
        table.set("worldCpu", engine::Value(worldCpu_));
        table.set("setupSeconds", engine::Value(setUpSeconds_));
        table.set("setupCpuSeconds", engine::Value(setUpCpuSeconds_));
        const auto list = [](const std::vector<double>& values) {
            engine::Value out = engine::Value::NewList();
            for (double v : values) out.AsList()->push_back(engine::Value(v));
            return out;
        };
        // The three lists have equal length, because currentSecond grows them together; index 3 is
        // the battle time from 3 s up to 4 s in each.
        table.set("frameCpuBySecond", list(frameCpuBySecond_));
        table.set("worldCpuBySecond", list(worldCpuBySecond_));
        table.set("ticksBySecond", list(ticksBySecond_));
        table.set("fighters", fighters_);
        engine::Value tally = engine::Value::NewTable();
        tally.AsTable()->set("skills", engine::Value(journal_.tally.skills));
        tally.AsTable()->set("buffs", engine::Value(journal_.tally.buffs));
        tally.AsTable()->set("projectiles", engine::Value(journal_.tally.projectiles));
        tally.AsTable()->set("minions", engine::Value(journal_.tally.minions));
        tally.AsTable()->set("heals", engine::Value(journal_.tally.heals));
        table.set("tally", tally);
        table.set("picture", recorder_.ToValue());
        return report;
    }

    // A moment about a fighter of the battle, at the battle's time.
    void Note(int entity, const std::string& text) { journal_.Moment(journal_.battleTime, LabelOf(entity) + " " + text); }

    // The fighter's table label, or what it is when it has none.
    [[nodiscard]] std::string LabelOf(int entity) {
        // Looked up with find, since indexing the map would add an empty fighter for each minion
        // or projectile asked about.
        const auto found = journal_.fighters.find(entity);
        if (found != journal_.fighters.end()) return found->second.label;
        // The world may already be gone. The entity is then named by its number, for example
        // "fighter 12".
        BattleWorld* world = world_.get();
        const SharedData* shared = world ? world->GetSharedData() : nullptr;
        if (shared && shared->TagMinionPool && shared->TagMinionPool->Has(entity)) return "a minion";
        if (shared && shared->TagProjectilePool && shared->TagProjectilePool->Has(entity)) return "a projectile";
        return "fighter " + std::to_string(entity);
    }

private:
    // Only records the reason and the stage; it does not stop the caller. A handler must return
    // right after it, and a caller of a method that can fail must look at stage_ before going on.
    void Fail(std::string why) {
        error_ = std::move(why);
        stage_ = Stage::Failed;
    }

    // Polled once per frame until the scene is there, then finds the battle world in it and starts
    // the two asset loads that SetUp waits for.
    void LoadScene() {
        if (!scene_->IsCompleted()) return;
        // The result is moved out of the task, so the task is spent after this line and is dropped
        // just below.
        if (!std::move(*scene_).Result().scene) return Fail(std::string("the battle scene ") + kBattleScene + " did not load");
        scene_.reset();
        world_ = engine::Object::FindObjectOfType<BattleWorld>();
        if (!world_ || !world_->fighterViewPool) return Fail("the battle scene has no battle world with a view pool");
        // Both loads are started together, so the wait is as long as the slower one and not the
        // sum of the two.
        push_ = Project::AssetManager::Instance()->LoadAssetAsync<engine::ObjectTemplate>(kPushTemplate);
        outerBuffs_ = Project::AssetManager::Instance()->LoadAssetAsync<assets::TextAsset>(kOuterBuffs);
        stage_ = Stage::LoadingInputs;
    }

    // Waits for both assets, then prepares the world in a fixed order: assets, stage data,
    // Initialize, listener, armies, effect pools, statistics, callback, start. Later steps use
    // what earlier ones put in place, so moving one needs a look at its neighbours.
    void SetUp() {
        if (!push_->IsCompleted() || !outerBuffs_->IsCompleted()) return;
        // Frames pass between finding the world and this point, so the reference is asked again
        // and may have become null.
        BattleWorld* world = world_.get();
        if (!world) return Fail("the battle world was destroyed while loading");
        // The assets are put on the world before Initialize and before the first fighter is made,
        // and are checked there afterwards, since a completed load can still have yielded nothing.
        world->fighterViewPool->fighterPushTemplate = std::move(*push_).Result();
        world->outerBuffData = std::move(*outerBuffs_).Result();
        push_.reset();
        outerBuffs_.reset();
        if (!world->fighterViewPool->fighterPushTemplate) return Fail(std::string("cannot load ") + kPushTemplate);
        if (!world->outerBuffData) return Fail(std::string("cannot load ") + kOuterBuffs);

        const auto stages = Sheet("stage");
        if (!stages || !stages->HasId(kStageId)) return Fail(std::string("the sheet \"stage\" has no stage ") + kStageId);
        stageName_ = stages->GetString(kStageId, "name");
        timeLimit_ = stages->GetFloat(kStageId, "time_limit");
        // Written as a negated comparison so that a NaN is refused along with zero and negative
        // limits.
        if (!(timeLimit_ > 0.0f)) return Fail(std::string("stage ") + kStageId + " has no positive \"time_limit\"");
        const std::string terrainId = std::to_string(stages->GetInt(kStageId, "terrain_id"));

        world->cameraOriginalPosition({0.0f, 20.0f, 0.0f});
        world->cameraOriginalOrthographicSize(16.0f);
        world->Initialize(terrainId);
        // The shared data is taken after Initialize, and the listener is set before the armies are
        // made because CreateFighter asks it for the character's sheet.
        SharedData& shared = *world->GetSharedData();
        shared.battleWorldListener = std::make_shared<SampleBattleListener>(kStageId, journal_, shared.timeSinceStartup);
        // A factor of one on both sides gives neither army an advantage.
        shared.playerAdvantageMultiplier = 1.0f;
        shared.enemyAdvantageMultiplier = 1.0f;

        // A failure in there shows only in stage_. Without the check that follows, the battle
        // would start with half an army and the stage would be set back to Running.
        CreateArmies(*world, shared);
        if (stage_ == Stage::Failed) return;
        // The armies' effects and projectiles are pooled before the battle, not in its first ticks.
        prewarmed_ = world->PrewarmEffectsForAllUsingFighters();
        // Comes after the armies, whose fighters carry the statistics ids by which ReadStatistics
        // finds their entries at the end.
        world->CreateStatisticsEntities();
        engine::Ref<BattleWorld> self(world);
        // The callback just raises a flag. Reading the statistics and clearing the fighters is
        // left to Run, so the world is not emptied from inside its own call. It must be set before
        // StartBattle, or an early end could be missed.
        world->onBattleEndCallback = [this] { ended_ = true; };
        world->StartBattle();
        // Wall time includes the frames spent waiting for the loads; the CPU time beside it holds
        // just what this thread worked, so the two can differ widely.
        setUpSeconds_ = std::chrono::duration<double>(std::chrono::steady_clock::now() - setUpFrom_).count();
        setUpCpuSeconds_ = ThreadCpuSeconds() - setUpCpuFrom_;
        journal_.Moment(0.0f, "battle starts on \"" + stageName_ + "\" (terrain " + terrainId + "): " +
                                  std::to_string(playerCount_) + " player fighters against " + std::to_string(enemyCount_) +
                                  ", time limit " + std::to_string(static_cast<int>(timeLimit_)) + " s");
        stage_ = Stage::Running;
    }

    // Every row of the sheet "army" for the stage: side, character, count and level.
    void CreateArmies(BattleWorld& world, SharedData& shared) {
        // The sheet is read twice: the first pass adds up the size of each side, which fixes the
        // row length, and the second creates the fighters. The row length has to be known before
        // the first fighter is placed.
        const auto army = Sheet("army");
        if (!army) return Fail("the sheet \"army\" is missing");
        // Index 0 is the player's side and index 1 the enemy's, here and in the sums of the first
        // pass.
        int placed[2] = {0, 0};
        int largest[2] = {0, 0};
        for (const std::string& id : army->GetIds()) {
            if (army->GetString(id, "stage_id") != kStageId) continue;
            // A negative count adds nothing. A side with an unknown name is counted as enemy here,
            // which does no harm because the second pass fails on it.
            largest[army->GetString(id, "side") == "player" ? 0 : 1] += std::max(0, army->GetInt(id, "count"));
        }
        // Both armies use the row length of the larger one. A row of twice the square root of the
        // army's size makes the block about four times as long as it has rows: 100 fighters give
        // rows of 20, five deep. Up to 9 fighters the square root of 36 gives 6, the minimum; 10
        // fighters give 6.3, rounded up to 7.
        rowLength_ = std::max(kRowLength, static_cast<int>(std::ceil(std::sqrt(std::max(largest[0], largest[1]) * 4.0))));
        for (const std::string& id : army->GetIds()) {
            if (army->GetString(id, "stage_id") != kStageId) continue;
            const std::string side = army->GetString(id, "side");
            if (side != "player" && side != "enemy") return Fail("army row " + id + ": unknown side \"" + side + "\"");
            const bool player = side == "player";
            const std::string characterId = army->GetString(id, "character_id");
            const int count = army->GetInt(id, "count");
            for (int i = 0; i < count; ++i) {
                // The number runs on over the sheet's rows for the side, so two rows of three
                // player fighters fill places 0 to 5 of one formation and get the labels P01 to
                // P06.
                int& n = placed[player ? 0 : 1];
                CreateFighter(world, shared, characterId, army->GetInt(id, "level"), player, n, army->GetString(id, "outer_buffs"));
                if (stage_ == Stage::Failed) return;
                // Raised after the fighter was made, so placed ends as the number that exists and
                // not the number asked for.
                ++n;
            }
        }
        playerCount_ = placed[0];
        enemyCount_ = placed[1];
        // With an empty side there would be nobody to fight. If both are empty, the message names
        // the player's.
        if (playerCount_ == 0 || enemyCount_ == 0)
            return Fail(std::string("the ") + (playerCount_ == 0 ? "player" : "enemy") + " army of stage " + kStageId +
                        " has no fighters (sheet \"army\")");
    }

    // Creates one fighter, sets it on its place in the formation and enters it in the journal. The
    // index is its number within its own side, from 0, and yields both the label and the place.
    void CreateFighter(BattleWorld& world, SharedData& shared, const std::string& characterId, int level, bool player,
                       int index, const std::string& outerBuffs) {
        Project::BattleModule::FighterDescriptor::CharacterDescription d;
        d.characterId = characterId;
        d.characterModelId = characterId;
        d.level = level;
        // The sheet "army" has a level for the character alone, so the four skills start at level
        // 1 and the adjustment factors stay neutral.
        d.skill1Level = d.skill2Level = d.skill3Level = d.skill4Level = 1;
        d.characterParty = player ? Project::Party::Player : Project::Party::Enemy;
        d.hpAdjust = d.atkAdjust = d.defAdjust = 1.0f;
        if (!outerBuffs.empty()) {
            std::vector<std::string> keys;
            // Splits the text at commas and drops empty parts; spaces are kept. For "12,7" the
            // first round ends at 2 and takes "12", the second starts at 3, finds no comma, is cut
            // to the length 4 and takes "7"; the next start, 5, lies past the end and stops the
            // loop.
            for (std::size_t at = 0; at <= outerBuffs.size();) {
                const std::size_t end = std::min(outerBuffs.find(',', at), outerBuffs.size());
                if (end > at) keys.push_back(outerBuffs.substr(at, end - at));
                at = end + 1;
            }
            d.propAdd_buffs = keys;
        }
        char label[16];
        // Index 0 of the player's side gives "P01". Two digits are a minimum, so the hundredth
        // enemy is "E100". The label doubles as the statistics id and therefore has to be unique
        // within the battle.
        std::snprintf(label, sizeof label, "%c%02d", player ? 'P' : 'E', index + 1);
        d.statisticsId = label;
        int entity = -1;
        Project::BattleModule::FighterView* view = nullptr;
        // Caught here and not in Advance, so that the reason names the character whose data could
        // not be used.
        try {
            world.CreateCharacterFighter(d, false, true, entity, view);
        } catch (const std::exception& e) {
            return Fail("character " + characterId + " cannot be created: " + e.what());
        }
        // Creation can also come to nothing without an exception; the values set above then remain
        // and are recognised here.
        if (entity < 0 || !view) return Fail("character " + characterId + " was not created");
        // With rows of six, index 7 is row 1, column 1: the second fighter of the second row.
        const int row = index / rowLength_;
        const int column = index % rowLength_;
        // The row length is at least 6, so the divisor is not zero. Rows of 6 leave 30 / 5 = 6
        // between neighbours.
        const float spacing = 2.0f * kHalfWidth / static_cast<float>(rowLength_ - 1);
        // Centres the row on x = 0. With rows of six, column 0 lands on (0 - 2.5) * 6 = -15 and
        // column 1 on -9.
        const float x = (static_cast<float>(column) - static_cast<float>(rowLength_ - 1) / 2.0f) * spacing;
        // The armies face each other across z = 0, the player's on the negative side; further rows
        // stand further back, so the player's second row is at z = -18.
        const float z = (kFrontRow + static_cast<float>(row) * kRowSpacing) * (player ? -1.0f : 1.0f);
        view->transformCached()->SetPosition({x, 0.0f, z});
        // Called after the move so that physics and the cell check that follows work with the
        // place in the formation, not with the one the fighter was created at.
        view->SyncPhysicPosition();
        Project::BattleModule::BattleHelper::CheckPositionCell(shared, entity);
        const auto sheet = shared.battleWorldListener->GetCharacterSheet(characterId);
        BattleJournal::Fighter fighter;
        fighter.label = std::string(label) + " " + (sheet ? sheet->GetString(characterId, "name") : characterId);
        fighter.statisticsId = label;
        fighter.characterId = characterId;
        fighter.player = player;
        // The journal finds a fighter by its entity, while order_ keeps the order of creation,
        // which the observation, the recorder and the report's list of fighters follow.
        journal_.fighters[entity] = fighter;
        order_.push_back(entity);
    }

    // The whole battle second the battle time lies in, with room for it in the lists per second.
    std::size_t currentSecond() {
        // Held at zero or above because converting a negative float to an unsigned type is
        // undefined. A time of 3.7 gives second 3.
        const auto second = static_cast<std::size_t>(std::max(journal_.battleTime, 0.0f));
        // Seconds that passed without a call are filled with zeros, and the three lists grow
        // together so that one index fits them all.
        if (second >= ticksBySecond_.size()) {
            frameCpuBySecond_.resize(second + 1, 0.0);
            worldCpuBySecond_.resize(second + 1, 0.0);
            ticksBySecond_.resize(second + 1, 0.0);
        }
        return second;
    }

    // Runs once per frame during the battle: it books the CPU time of the closed frame, looks at
    // the battle if its time moved on, calls time at the limit, and gathers the results once the
    // end was signalled.
    void Run() {
        // The frames between two calls are the running battle's: ticks, systems, physics, views.
        const double cpuNow = ThreadCpuSeconds();
        // On the first call there is no earlier reading to compare with, so nothing is booked and
        // the recorder for the world's update counter is started instead.
        if (lastRunCpu_ >= 0) {
            // The battle world's share of the frame that closed since the last call.
            const double world = static_cast<double>(worldUpdates_.LastValue()) * 1e-9;
            frameCpu_ += cpuNow - lastRunCpu_;
            worldCpu_ += world;
            // Asked before the battle time is brought up to date below, so the closed frame is
            // booked on the time the last call left in the journal.
            const std::size_t second = currentSecond();
            frameCpuBySecond_[second] += cpuNow - lastRunCpu_;
            worldCpuBySecond_[second] += world;
        } else {
            worldUpdates_ = engine::ProfilerRecorder::StartNew(engine::ProfilerCategory::Internal, BattleWorld::kUpdateCounter);
        }
        // Taken from the reading at the top of the call, so what this call itself costs, observing
        // and recording included, falls into the next frame's share.
        lastRunCpu_ = cpuNow;
        BattleWorld* world = world_.get();
        if (!world) return Fail("the battle world was destroyed during the battle");
        SharedData& shared = *world->GetSharedData();
        // The battle time serves as the sign that the world ticked. A frame in which it stood
        // still is not observed, and several ticks within one frame count as one.
        if (shared.timeSinceStartup != journal_.battleTime) {
            // Brought up to date first, because the second, the moments and the recorder's samples
            // below all take their time from the journal.
            journal_.battleTime = shared.timeSinceStartup;
            ++ticks_;
            ticksBySecond_[currentSecond()] += 1.0;
            Observe(*world, shared);
            recorder_.Tick(shared, journal_, order_);
        }
        // If BattleTimeUp signals the end at once, this same call goes on to the results; if not,
        // later frames come back here and wait for the flag.
        if (!ended_ && world->IsInBattle() && journal_.battleTime >= timeLimit_) {
            timeUp_ = true;
            world->BattleTimeUp();
        }
        if (!ended_) return;
        // Without a logger the battle counts as not won.
        playerWon_ = shared.logger && shared.logger->battleResult;
        journal_.Moment(journal_.battleTime, timeUp_ ? std::string("time is up: the player side did not win")
                                                     : std::string(playerWon_ ? "the player" : "the enemy") + " side wins");
        // Statistics and the last sample are read from the shared pools, so both must come before
        // ClearFighters.
        ReadStatistics(shared);
        recorder_.Finish(shared, journal_);
        world->ClearFighters();
        stage_ = Stage::Finished;
    }

    // Once a tick: skill motions begun, and the buffs, projectiles and minions that appeared
    // since the last look; the first of each kind (every summon, the first buff of each name)
    // becomes a moment.
    void Observe(BattleWorld& world, SharedData& shared) {
        using Project::CharacterMotion;
        // A skill counts when the motion enters the skill range, not while it lasts. A change
        // straight from one skill motion to another between two looks is therefore not counted as
        // a new cast.
        for (int entity : order_) {
            BattleJournal::Fighter& f = journal_.fighters[entity];
            const Project::BattleModule::FighterView* view =
                shared.FighterTransformPool->Has(entity) ? shared.FighterTransformPool->Get(entity).view.get() : nullptr;
            // A fighter without a view counts as idle, which also clears its flag below.
            const CharacterMotion motion = view ? view->fighterMotion() : CharacterMotion::Idle;
            // Relies on the four skill motions being consecutive in the enumeration, as does the
            // skill's number in the moment: Skill_03 is two after Skill_01 and reads "skill 3".
            const bool inSkill = motion >= CharacterMotion::Skill_01 && motion <= CharacterMotion::Skill_04;
            if (inSkill && !f.inSkill) {
                ++journal_.tally.skills;
                // Each cast enters the tally, but just the first one per fighter becomes a moment.
                if (!f.skillSeen)
                    journal_.Moment(journal_.battleTime,
                                    "skill: " + f.label + " casts skill " +
                                        std::to_string(static_cast<int>(motion) - static_cast<int>(CharacterMotion::Skill_01) + 1));
                f.skillSeen = true;
            }
            f.inSkill = inSkill;
        }
        ecs::World* ecs = world.GetEcsWorld();
        if (!ecs) return;
        auto& headers = ecs->GetPool<Project::BattleModule::BuffDataHeader>();
        // What exists now is gathered anew and compared with the sets of the last look; an entity
        // missing from those is new.
        std::set<int> buffs, projectiles, minions;
        for (int e = 0; e < ecs->GetEntityIdCount(); ++e) {
            if (headers.Has(e)) {
                buffs.insert(e);
                const Project::BattleModule::BuffDataHeader& h = headers.Get(e);
                if (!buffs_.contains(e)) {
                    ++journal_.tally.buffs;
                    // The insert succeeds once per name in the whole battle, so a repeated buff is
                    // counted but not told again. Buffs without a name are counted only.
                    if (!h.uniqueName.empty() && buffNames_.insert(h.uniqueName).second)
                        journal_.Moment(journal_.battleTime, "buff: " + LabelOf(h.master) + " gets \"" + h.uniqueName + "\"");
                }
            }
            const bool created = shared.TagProjectilePool->Has(e) || shared.TagMinionPool->Has(e);
            if (!created) continue;
            const int source = shared.FighterSourcePool->Has(e) ? shared.FighterSourcePool->Get(e).source : -1;
            // The projectile tag is tested first, so an entity with both tags would count as a
            // projectile.
            if (shared.TagProjectilePool->Has(e)) {
                projectiles.insert(e);
                if (projectiles_.contains(e)) continue;
                // The old value is compared and the counter raised in one step: each projectile
                // counts, the first one is told.
                if (journal_.tally.projectiles++ == 0)
                    journal_.Moment(journal_.battleTime, "projectile: " + LabelOf(source) + " looses the first one");
            } else {
                minions.insert(e);
                if (minions_.contains(e)) continue;
                ++journal_.tally.minions;
                journal_.Moment(journal_.battleTime, "summon: " + LabelOf(source) + " calls a minion");
            }
        }
        // The old sets are replaced, not added to. An entity that vanished is forgotten, and the
        // same number counts as new when it turns up again later.
        buffs_ = std::move(buffs);
        projectiles_ = std::move(projectiles);
        minions_ = std::move(minions);
    }

    // Joins the journal with the battle's statistics through the statistics id. A fighter without
    // an entry still gets its row, with zeros, so the list has one row per fighter created.
    void ReadStatistics(SharedData& shared) {
        fighters_ = engine::Value::NewList();
        for (int entity : order_) {
            const BattleJournal::Fighter& f = journal_.fighters[entity];
            engine::Value row = engine::Value::NewTable();
            auto& t = *row.AsTable();
            t.set("fighter", engine::Value(f.label));
            double dealt = 0, taken = 0, healing = 0;
            if (const int* e = shared.StatisticsEntityMap.get(f.statisticsId); e && shared.StatisticsPool->Has(*e)) {
                const Project::BattleModule::Statistics& s = shared.StatisticsPool->Get(*e);
                // Normal attacks and skills, against heroes and against troops, are added into one
                // figure; the damage taken is summed the same way.
                dealt = s.TotalAppliedAttackDamageToHero + s.TotalAppliedSkillDamageToHero +
                        s.TotalAppliedAttackDamageToTroop + s.TotalAppliedSkillDamageToTroop;
                taken = s.TotalReceivedAttackDamageFromHero + s.TotalReceivedSkillDamageFromHero +
                        s.TotalReceivedAttackDamageFromTroop + s.TotalReceivedSkillDamageFromTroop;
                healing = s.TotalAppliedHeal;
            }
            t.set("dealt", engine::Value(dealt));
            t.set("taken", engine::Value(taken));
            t.set("healing", engine::Value(healing));
            // A negative time stands for a fighter that did not die, which is also how the
            // recorder reads it.
            t.set("death", engine::Value(static_cast<double>(f.deathTime)));
            fighters_.AsList()->push_back(row);
        }
    }

    Stage stage_ = Stage::Idle;
    int32_t seed_ = 0;
    std::string error_;
    // The three tasks are held just while they load; each is dropped once its result was taken.
    std::optional<engine::Task<assets::SceneInstance>> scene_;
    std::optional<engine::Task<std::shared_ptr<engine::ObjectTemplate>>> push_;
    std::optional<engine::Task<std::shared_ptr<assets::TextAsset>>> outerBuffs_;
    // The scene owns the world; this reference does not keep it alive and is checked for null in
    // each stage that uses it.
    engine::Ref<BattleWorld> world_;
    std::string stageName_;
    float timeLimit_ = 0.0f;
    int rowLength_ = kRowLength;
    int playerCount_ = 0;
    int enemyCount_ = 0;
    BattleWorld::PrewarmCount prewarmed_;
    // Written by the listener as well as by this class: hits, heals and deaths come in through the
    // listener, the rest from Observe and Run.
    BattleJournal journal_;
    std::vector<int> order_;
    std::set<int> buffs_, projectiles_, minions_;  // seen at the last look
    // Holds the names of the whole battle, unlike the three sets above, which follow what exists.
    std::set<std::string> buffNames_;
    int ticks_ = 0;
    // From the battle scene's load to the battle's start: wall time, and the CPU time of this thread.
    std::chrono::steady_clock::time_point setUpFrom_;
    double setUpCpuFrom_ = 0.0;
    double setUpSeconds_ = 0.0;
    double setUpCpuSeconds_ = 0.0;
    // Negative until the first call of Run, which is how that call is recognised.
    double lastRunCpu_ = -1.0;
    double frameCpu_ = 0.0;
    double worldCpu_ = 0.0;
    // The same per battle second (the second the frame's battle time lay in).
    std::vector<double> frameCpuBySecond_, worldCpuBySecond_, ticksBySecond_;
    engine::ProfilerRecorder worldUpdates_;
    bool ended_ = false;
    bool timeUp_ = false;
    bool playerWon_ = false;
    // Filled by ReadStatistics at the end; the report takes the rows as they are.
    engine::Value fighters_;
    SampleBattleRecorder recorder_;
};

// Makes the battle callable by name from outside the module. It has no state: each of its methods
// goes to the one SampleBattle.
class SampleBattleType {
public:
    static void Reflect(engine::TypeBuilder<SampleBattleType>& type) {
        type.Name("Project.Sample.SampleBattle")
            .StaticMethod("Begin", [](auto args) {
                // Anything but exactly one integer argument leaves the default seed in place,
                // without an error.
                int32_t seed = engine::Random::kDefaultSeed;
                if (args.size() == 1 && args[0].IsInt()) seed = args[0].AsInt();
                SampleBattle::Instance().Begin(seed);
                return engine::Value();
            })
            .StaticMethod("IsFinished", [](auto) { return engine::Value(SampleBattle::Instance().IsFinished()); })
            .StaticMethod("Report", [](auto) { return SampleBattle::Instance().Report(); });
    }
};

// The sample's script task: the fighter's battle cry, a moment and a short ATK buff of its own.
class SampleBattleCry final : public Project::BattleModule::BehaviourTasks::CustomActionBase {
public:
    // The cry is told in the journal first, so it appears even when the pools for the buff are not
    // there.
    void OnStart(Project::BattleModule::BehaviourTasks::TreeVariables&) override {
        SampleBattle::Instance().Note(_entity, "lets out a battle cry (script SampleBattleCry of the module)");
        if (!_ecsWorld || !_sharedData || !_sharedData->AddBuffIncreaseATKPool) return;
        // The buff is an entity of its own that points at the fighter, so it does not touch the
        // fighter's other components.
        auto& buff = _sharedData->AddBuffIncreaseATKPool->Add(_ecsWorld->NewEntity());
        buff.targetEntity = _entity;
        buff.duration = 6.0f;
        buff.uniqueName = "battle_cry";
        buff.increase_inner = 0.2f;
        buff.increase_outer = 0.0f;
    }

    // The registered name lies in the battle module's namespace and not in the C++ one of this
    // class, so data that names the task has to use the name given here.
    static void Reflect(engine::TypeBuilder<SampleBattleCry>& type) {
        type.Name("Project.BattleModule.BehaviourTasks.SampleBattleCry")
            .Base<Project::BattleModule::BehaviourTasks::CustomActionBase>();
    }
};

}  // namespace

// Puts the time in front of the text, as in "  12.3 s  death: ..."; moments stay in the order they
// were reported.
void BattleJournal::Moment(float time, std::string text) {
    moments.emplace_back(Seconds(time) + "  " + text);
}

void SampleBattleListener::OnCharacterDamaged(const std::string&, int entity, const std::string&, float damage, float,
                                              bool, bool isCritical, bool, bool) {
    // A hit without damage is passed over and does not use up the first hit.
    if (journal_.firstHitSeen || !(damage > 0.0f)) return;
    journal_.firstHitSeen = true;
    const auto found = journal_.fighters.find(entity);
    char amount[32];
    std::snprintf(amount, sizeof amount, "%.0f", static_cast<double>(damage));
    // The target may be something the journal does not list, such as a minion, and is then shown
    // as "?".
    journal_.Moment(battleTime_, std::string("first hit: ") + (found != journal_.fighters.end() ? found->second.label : "?") +
                                     " takes " + amount + (isCritical ? " (critical)" : ""));
}

void SampleBattleListener::OnCharacterHealed(const std::string& tag, int entity, const std::string&, float healing,
                                              Project::BattleModule::HealOption) {
    // The order of the two tests matters: a heal of nothing returns before the counter, each real
    // heal raises it, and just the first gets past this line.
    if (!(healing > 0.0f) || journal_.tally.heals++ > 0) return;
    const auto found = journal_.fighters.find(entity);
    char amount[32];
    std::snprintf(amount, sizeof amount, "%.0f", static_cast<double>(healing));
    journal_.Moment(battleTime_, std::string("first heal: ") + (found != journal_.fighters.end() ? found->second.label : "a minion") +
                                     " gets " + amount + (tag.empty() ? "" : " (" + tag + ")"));
}

// Deaths of entities outside the two armies are left out of the journal and of its count.
void SampleBattleListener::Killed(int entity, const std::string&) {
    const auto found = journal_.fighters.find(entity);
    if (found == journal_.fighters.end()) return;
    found->second.deathTime = battleTime_;
    // The recorder compares this number with the one it last saw to learn that somebody fell, so
    // it has to change with each death time written.
    ++journal_.deaths;
    journal_.Moment(battleTime_, "death: " + found->second.label);
}

// The two numbers after the id are not used: the values come from the sheet as they stand. An
// empty list means the sheet is missing.
std::vector<float> SampleBattleListener::GetCharacterBaseProperty(const std::string& characterId, int, int) {
    const auto sheet = GetCharacterSheet(characterId);
    return sheet ? sheet->GetFloatArray1(characterId, "base_property") : std::vector<float>{};
}

// The first digit of the id decides: "1001" is a hero, "2001" a troop. Another first character or
// an empty id gives null, which the caller must expect.
const Project::BattleModule::Category* SampleBattleListener::GetCharacterCategory(const std::string& characterId) {
    switch (characterId.empty() ? '\0' : characterId.front()) {
        case '1': return &Project::BattleModule::Category::Hero::Instance;
        case '2': return &Project::BattleModule::Category::Troop::Instance;
        default: return nullptr;
    }
}

// Only a leading 2 leads to the troops. Everything else, an empty id included, goes to the heroes'
// sheet, so a sheet returned here does not prove that it lists the character.
std::shared_ptr<Morvant::Utility::ExcelSheet> SampleBattleListener::GetCharacterSheet(const std::string& characterId) {
    return Sheet(!characterId.empty() && characterId.front() == '2' ? "troop" : "hero");
}

// Both types must be registered before they can be found by their names.
void RegisterSampleBattle(engine::TypeRegistry& registry) {
    registry.Register<SampleBattleType>();
    registry.Register<SampleBattleCry>();
}

// The frame hook's way in. Before the first Begin the stage is Idle and the call does nothing.
void AdvanceSampleBattle() { SampleBattle::Instance().Advance(); }

}  // namespace sample_module
