// The host's battle step: the sample module, as the meta layer, sets up and fights the sample
// battle while the host runs frames; the host prints what the module reports.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <span>
#include <ostream>
#include <string>
#include <tuple>

#include "apps/BattlePicture.h"
#include "apps/HostSession.h"
#include "battle/systems/BattleHelper.h"
#include "battle/tasks/BattleTaskTypes.h"
#include "battle/view/fighters/FighterView.h"
#include "battle/view/model/CharacterPlayer.h"
#include "battle/world/BattleWorld.h"
#include "battle/world/BattleWorldTypes.h"
#include "foundation/DatabaseManager.h"
#include "foundation/assets/AssetManager.h"
#include "foundation/hotfix/HotfixHelper.h"
#include "foundation/sheets/ExcelSheet.h"
#include "platform/core/Application.h"
#include "platform/core/PngCodec.h"
#include "platform/core/Random.h"
#include "platform/physics2d/LayerMask.h"

namespace Project {
namespace {

using BattleModule::BattleWorld;

// Name of the module type behind the Begin, IsFinished and Report calls below. All of them are
// found by string, so a rename in the module shows up only when the step runs.
constexpr const char* kBattleType = "Project.Sample.SampleBattle";

// Built-in code that only the module calls: naming it here links it into the host, which
// exports it to the modules it loads.
[[gnu::used]] const auto kModuleBattleImports = std::make_tuple(
    &BattleWorld::Initialize, &BattleWorld::CreateCharacterFighter, &BattleWorld::StartBattle, &BattleWorld::BattleTimeUp,
    &BattleWorld::CreateStatisticsEntities, &BattleWorld::ClearFighters, &BattleWorld::IsInBattle,
    &BattleWorld::PrewarmEffectsForAllUsingFighters,
    &BattleModule::BattleHelper::CheckPositionCell, &BattleModule::FighterView::SyncPhysicPosition,
    &BattleModule::CharacterPlayer::SetCharacterConfig, &DatabaseManager::Instance, &engine::Random::InitState,
    &physics2d::LayerMask::NameToLayer, &physics2d::LayerMask::SetLayerName, &Morvant::Utility::ExcelSheet::GetFloatArray1,
    &Morvant::Utility::ExcelSheet::GetInt, &Morvant::Utility::ExcelSheet::GetFloat, &Morvant::Utility::ExcelSheet::GetString,
    &Morvant::Utility::ExcelSheet::HasId);

// Reads one numeric field as a double, whichever of the number kinds the module stored. A value
// that is no table, a missing key and a non-number all give 0.0, so callers cannot tell an absent
// field from a real zero.
double Number(const engine::Value& table, const char* key) {
    const engine::Value* v = table.TryTable() ? table.TryTable()->get(key) : nullptr;
    if (!v) return 0.0;
    if (v->IsDouble()) return v->AsDouble();
    if (v->IsFloat()) return v->AsFloat();
    if (v->IsInt()) return v->AsInt();
    return 0.0;
}

// Counterpart of Number for strings, with the empty string for anything missing or of another
// kind. RunBattle relies on that: an empty "error" means that none was reported.
std::string Text(const engine::Value& table, const char* key) {
    const engine::Value* v = table.TryTable() ? table.TryTable()->get(key) : nullptr;
    return v && v->IsString() ? v->AsString() : std::string();
}

}  // namespace

// Calls Begin once, then alternates IsFinished with one engine frame until the module says the
// battle is over, and finally turns the Report table into printed lines and a picture. It returns
// false when the battle is missing, overruns its wall time, reports an error or leaves no picture
// file.
bool HostSession::RunBattle() {
    // A run without a module skips this step and still counts it as a success.
    if (!moduleLoaded_) {
        out_ << "battle: no module loaded, so no meta layer to fight the sample battle\n";
        return true;
    }
    // Taken before Begin, so the set-up counts towards the deadline and the printed wall time, and
    // the battle's start can be worked out from it later.
    const auto wallStart = std::chrono::steady_clock::now();
    // The span passed to Begin only points at this value, so it has to be a named local that
    // outlives the call.
    const engine::Value seed(static_cast<int32_t>(options_.seed));
    HotfixHelper::Invoke(kBattleType, "Begin", {}, std::span<const engine::Value>(&seed, 1));
    const auto deadline = wallStart + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                          std::chrono::duration<double>(options_.battleTimeoutSeconds));
    int frames = 0;
    while (true) {
        // Asked before every frame, so a battle that Begin already ended runs no frame at all. Any
        // answer other than a bool is taken to mean that the module has no such battle.
        const engine::Value finished = HotfixHelper::Invoke(kBattleType, "IsFinished");
        if (!finished.IsBool()) {
            err_ << "host: the module has no sample battle (" << kBattleType << ")\n";
            return false;
        }
        // Tested ahead of the deadline, so a battle that ends in its last frame still counts even
        // if that frame ran past the limit.
        if (finished.AsBool()) break;
        // The limit is looked at between frames only; a frame in progress is never cut short.
        if (std::chrono::steady_clock::now() > deadline) {
            err_ << "host: the sample battle did not end within " << options_.battleTimeoutSeconds << " s of wall time\n";
            return false;
        }
        // The frame gets the fixed delta however long it really takes, so game time does not
        // depend on the machine's speed.
        engine::Application::RunFrame(options_.frameDelta);
        ++frames;
    }
    // Measured before the report is fetched, which keeps the drawing and printing below out of the
    // figure.
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    // Stored in the member before it is checked, so BattleReport() also returns a report that
    // carries an error.
    battleReport_ = HotfixHelper::Invoke(kBattleType, "Report");
    const engine::Value& report = battleReport_;
    // Text gives an empty string for a report that is no table, hence the second test. The
    // dereference of TryTable() below depends on it.
    if (const std::string error = Text(report, "error"); !error.empty() || !report.TryTable()) {
        err_ << "host: the sample battle cannot go on: " << (error.empty() ? "no report" : error) << '\n';
        return false;
    }
    const engine::ValueTable& table = *report.TryTable();
    // With 1.5 set-up seconds the battle starts 1.5 s after wallStart; without the field it starts
    // at wallStart itself.
    battleStartedAt_ = wallStart + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                       std::chrono::duration<double>(Number(report, "setupSeconds")));
    out_ << "battle: seed " << static_cast<long long>(Number(report, "seed")) << ", stage \"" << Text(report, "stage")
         << "\", " << static_cast<int>(Number(report, "playerFighters")) << " against "
         << static_cast<int>(Number(report, "enemyFighters")) << " fighters\n";
    if (const engine::Value* prewarm = table.get("prewarm"); prewarm && prewarm->TryTable())
        out_ << "prewarm: " << static_cast<int>(Number(*prewarm, "effects")) << " effects and "
             << static_cast<int>(Number(*prewarm, "projectiles")) << " projectiles pooled before the battle\n";
    // An entry that is no string still gets its line, shown as "?", so the number of lines matches
    // the list.
    if (const engine::Value* moments = table.get("moments"); moments && moments->TryList())
        for (const auto& m : *moments->TryList()) out_ << "  " << (m.IsString() ? m.AsString() : "?") << '\n';
    // Shared by the formatted lines below, each printed before the next overwrites it. snprintf
    // cuts longer text at 255 characters.
    char line[256];
    const engine::Value* timeUp = table.get("timeUp");
    // The string from Text is a temporary that lives until the end of this statement, long enough
    // for snprintf to read its c_str().
    std::snprintf(line, sizeof line, "result: %s side won%s, battle time %.1f s, %d ticks, %d frames, wall time %.2f s, battle frames cpu %.3f s, battle world cpu %.3f s\n",
                  Text(report, "winner").c_str(), timeUp && timeUp->IsBool() && timeUp->AsBool() ? " (time up)" : "",
                  Number(report, "battleTime"), static_cast<int>(Number(report, "ticks")), frames, wall,
                  Number(report, "frameCpu"), Number(report, "worldCpu"));
    out_ << line;
    if (const engine::Value* tally = table.get("tally"); tally && tally->TryTable()) {
        std::snprintf(line, sizeof line, "tasks: %d skill casts, %d buffs, %d projectiles, %d minions, %d heals\n",
                      static_cast<int>(Number(*tally, "skills")), static_cast<int>(Number(*tally, "buffs")),
                      static_cast<int>(Number(*tally, "projectiles")), static_cast<int>(Number(*tally, "minions")),
                      static_cast<int>(Number(*tally, "heals")));
        out_ << line;
    }
    const std::filesystem::path picture = options_.dataFolder / kBattlePictureFile;
    const engine::PixelImage image = BattlePicture::Draw(report);
    // A failed write is only remembered here, so that the fighter table is still printed before
    // the step fails.
    const bool pictureWritten = engine::PngCodec::WriteFile(image, picture.string());
    if (pictureWritten)
        out_ << "picture: " << picture.string() << " (" << image.width << " x " << image.height
             << " pixels: terrain, tracks, deaths, HP and living fighters over battle time)\n";
    out_ << "fighter              dealt     taken   healing     death\n";
    if (const engine::Value* fighters = table.get("fighters"); fighters && fighters->TryList()) {
        for (const auto& f : *fighters->TryList()) {
            // A negative time marks a fighter that survived, so 12.34 prints "12.3 s" and -1
            // leaves "alive". As a missing field reads as 0.0, the module has to send the negative
            // value explicitly.
            const double death = Number(f, "death");
            char deathText[16] = "alive";
            if (death >= 0.0) std::snprintf(deathText, sizeof deathText, "%.1f s", death);
            // The widths line up with the header above: 16 for the name, then 9 per column. A
            // longer name pushes its row to the right instead of being cut.
            std::snprintf(line, sizeof line, "%-16s %9.0f %9.0f %9.0f %9s\n", Text(f, "fighter").c_str(), Number(f, "dealt"),
                          Number(f, "taken"), Number(f, "healing"), deathText);
            out_ << line;
        }
    }
    if (!pictureWritten) {
        err_ << "host: cannot write the battle's picture to " << picture.string() << '\n';
        return false;
    }
    return true;
}

}  // namespace Project
