#include "apps/HostSession.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "apps/BattlePicture.h"
#include "apps/SheetReport.h"
#include "apps/backend/LocalBackendServer.h"
#include "battle/core/SharedData.h"
#include "battle/core/Statistics.h"
#include "battle/world/BattleWorld.h"
#include "platform/assets/ContentCatalog.h"
#include "platform/assets/Sha256.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "platform/core/PngCodec.h"
#include "platform/net/EndpointPolicy.h"
#include "platform/net/LoopbackCertificate.h"
#include "platform/net/WebRequestDriver.h"
#include "services/telemetry/ApplicationInsightsOptions.h"
#include "services/telemetry/TelemetryClient.h"
#include "support/Files.h"
#include "support/TempFolder.h"

namespace Project {
namespace {

namespace fs = std::filesystem;

struct HostRun {
    int code;
    std::string out;
    std::string err;
};

// A row of the fighter table the host prints after the result line.
struct FighterRow {
    std::string label;  // "P03 Spearman"
    double dealt = 0, taken = 0, healing = 0;
    bool alive = true;
};

std::vector<FighterRow> FighterTable(const std::string& out) {
    std::vector<FighterRow> rows;
    std::istringstream lines(out.substr(std::min(out.size(), out.find("\nfighter "))));
    std::string line;
    std::getline(lines, line);
    std::getline(lines, line);
    while (std::getline(lines, line) && line.size() > 3 && (line[0] == 'P' || line[0] == 'E')) {
        FighterRow row;
        std::string name, death;
        std::istringstream fields(line);
        fields >> row.label >> name >> row.dealt >> row.taken >> row.healing >> death;
        row.label += " " + name;
        row.alive = death == "alive";
        rows.push_back(row);
    }
    return rows;
}

// The battle's report without the wall time, which alone may differ between runs.
std::string BattleReport(const std::string& out) {
    const auto begin = out.find("battle: seed");
    const auto end = out.find("driver journal through");
    if (begin == std::string::npos || end == std::string::npos || end < begin) return {};
    std::string report = out.substr(begin, end - begin);
    const auto wall = report.find(", wall time ");
    if (wall != std::string::npos) report.erase(wall, report.find('\n', wall) - wall);
    return report;
}

class HostSessionTest : public ::testing::Test {
protected:
    HostRun Run(const fs::path& content, const fs::path& module, int seed = HostSession::Options().seed,
                const std::function<void(HostSession::Options&)>& adjust = {}) {
        HostSession::Options options;
        options.seed = seed;
        options.contentFolder = content;
        options.moduleFile = module;
        if (adjust) adjust(options);
        return Run(options);
    }
    HostRun Run(HostSession::Options options) {
        options.dataFolder = root / "data";
        std::ostringstream out, err;
        const int code = HostSession(options, out, err).Run();
        return {code, out.str(), err.str()};
    }

    // A copy of the sample content with files replaced (address, text; catalog kept consistent).
    fs::path ContentWith(const std::vector<std::pair<std::string, std::string>>& files) {
        const fs::path content = root / "content";
        fs::remove_all(content);
        fs::copy(fs::path(BG_SOURCE_DIR) / "content/sample", content, fs::copy_options::recursive);
        std::ifstream in(content / "catalog.json");
        auto catalog = assets::ContentCatalog::Parse(std::string(std::istreambuf_iterator<char>(in), {}));
        for (const auto& [address, text] : files) {
            std::ofstream(content / address, std::ios::binary) << text;
            for (auto& entry : catalog.entries) {
                if (entry.address != address) continue;
                entry.hash = assets::Sha256::Hex(text);
                entry.size = static_cast<std::int64_t>(text.size());
            }
        }
        std::ofstream(content / "catalog.json", std::ios::binary) << catalog.ToJson();
        return content;
    }
    fs::path ContentWith(const std::string& address, const std::string& text) { return ContentWith({{address, text}}); }

    testsupport::TempFolder temp{"host-session-test"};
    fs::path root = temp.path();
};

TEST_F(HostSessionTest, SampleContentRunsSheetsModuleAndDriver) {
    const fs::path sample = fs::path(BG_SOURCE_DIR) / "content/sample";
    const HostRun run = Run(sample, BG_SAMPLE_MODULE_BYTES);
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(run.err, "");

    // The parallel load reports every sheet exactly as the plain file report does.
    std::ostringstream fileReport, ignored;
    ASSERT_EQ(ReportSheets(sample, fileReport, ignored), 0);
    EXPECT_NE(run.out.find(fileReport.str()), std::string::npos) << run.out;

    // Every sample effect plays through the effect manager and comes back to its pool.
    EXPECT_NE(run.out.find("effects: 3 templates played through the effect manager"), std::string::npos) << run.out;
    // The sample views, driven by their state machines and the module's step adaptor.
    // The scroll list's state machine gets the host's wheel step and reads the list's position.
    for (const char* line : {"ui: push    [MainMenu] [Dialog]\n", "ui: toast   Toast\n", "ui: pop     [MainMenu]\n", "ui: replace [ScrollList]\n",
                             "ui: scroll  ScrollList got a scroll event, position (0.00, 0.90)\n"})
        EXPECT_NE(run.out.find(line), std::string::npos) << line;
    for (const char* line : {"aura_01 (timeline): held until soft-stopped at 1.00 s, stopped and back in its pool at",
                             "bolt_01 (line): stopped and back in its pool at", "hit_01 (particles): stopped and back in its pool at"})
        EXPECT_NE(run.out.find(line), std::string::npos) << line;

    // The login road against the in-process backend, one line a step, in order.
    std::size_t at = 0;
    for (const char* step : {"content: ", " assets of ", "backend: local server on 127.0.0.1:",
                             " over TLS with a certificate made for this run, trusted alone; content bases https://127.0.0.1:",
                             "login: scene started, run mode Hotfix",
                             "login: environment lookup POST /api/GetEnvironment x1 -> title \"5A1E7\"", ", key (redacted)",
                             "login: guest sign-in POST /Client/LoginWithCustomID x1 -> player ", "session ticket (redacted)",
                             "login: session \"Session\" POST /api/Direct/ExecuteFunction x1 -> revision ",
                             "login: catalogue GET https://127.0.0.1:", "/cdn/0/catalog_cached.json -> updated",
                             "login: download \"Patch\" -> done",
                             "login: module hotfix/hotfix.dll.bytes -> signature verified, \"Hotfix, Version=1.0.0.0\" loaded",
                             "login: entry hotfix/entry.prefab -> \"HotfixEntry\" instantiated",
                             "driver: \"Morvant.LifeCycle.HotfixDriver\" launched", "sheets: 8 loaded", "effects: ", "ui: push ",
                             "battle: seed ", "result: ", "driver journal after the frames:", "analytics: flushed at quit, ",
                             "telemetry: queue drained, 1 envelope(s) posted to /v2/track"}) {
        const auto found = run.out.find(step, at);
        ASSERT_NE(found, std::string::npos) << step << "\n" << run.out;
        at = found;
    }
    EXPECT_EQ(run.out.find("local-environment-key"), std::string::npos) << "a key in the output";
    EXPECT_NE(run.out.find("Adaptor.OnStarted(1)"), std::string::npos) << "the entry template runs the module's code";
    EXPECT_NE(run.out.find("SetSheet(sheet)"), std::string::npos);  // the module's "parameter" receiver
    const auto after = run.out.find("driver journal after the frames:");
    ASSERT_NE(after, std::string::npos);
    const std::string journal = run.out.substr(after);
    for (const char* call : {"OnFrame", "OnFixedStep", "OnPause(true)", "OnPause(false)", "OnQuit"})
        EXPECT_NE(journal.find(call), std::string::npos) << call;
}

// The host's login step gives up only when nothing has moved for its quiet limit: here the
// step timeout of 1 s raised to a bundle download's limit, its retry delay and a second (5.5 s
// for a 4 s download). The test's own backend serves what the host writes to its data folder.
class HostSessionRoadTest : public HostSessionTest {
protected:
    void SetUp() override {
        LocalBackend::Settings settings;
        settings.contentFolder = root / "data" / "served";
        // Delayed answers hold their workers after the client has given up on them.
        settings.connectionLimits.workers = 64;
        settings.connectionLimits.connectionsPerAddress = 64;
        backend = std::make_unique<LocalBackend::LocalBackendServer>(settings);
        ASSERT_TRUE(backend->Start());
    }
    HostRun RunRoad(int bundleTimeoutSeconds) {
        return Run(fs::path(BG_SOURCE_DIR) / "content/sample", BG_SAMPLE_MODULE_BYTES, HostSession::Options().seed,
                   [&](HostSession::Options& options) {
                       options.backendUrl = backend->baseUrl();
                       options.stepTimeoutSeconds = 1;
                       options.bundleRequestTimeoutSeconds = bundleTimeoutSeconds;
                   });
    }
    std::size_t BundleRequests() const {
        std::size_t count = 0;
        for (const auto& request : backend->Received())
            count += request.path.starts_with("/cdn/") && !request.path.ends_with("/catalog_cached.json") ? 1 : 0;
        return count;
    }
    std::unique_ptr<LocalBackend::LocalBackendServer> backend;
};

TEST_F(HostSessionRoadTest, ASlowDownloadThatKeepsMovingEndsInTheEntry) {
    // Every content answer takes 1.5 s; with eight connections at once, the fifty bundles take
    // at least nine seconds, longer than the quiet limit, but one arrives every fraction of one.
    // Each answer keeps 2.5 s of its 4 s limit for the transfer, so a slow (sanitized, loaded)
    // build still downloads every bundle at its first try.
    backend->SetFault("/cdn/", LocalBackend::Fault{.delayMilliseconds = 1500});
    const HostRun run = RunRoad(4);
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_NE(run.out.find("login: download \"Patch\" -> done"), std::string::npos) << run.out;
    EXPECT_GE(BundleRequests(), 48u);
}

TEST_F(HostSessionRoadTest, ADownloadThatNeverMovesEndsInTheRoadsOwnErrorAndCause) {
    // The catalogue comes; no bundle answers within the 1 s limit, on any of the road's retries.
    backend->SetFault("/cdn/", LocalBackend::Fault{.delayMilliseconds = 1500});
    backend->SetFault("/cdn/0/catalog_cached.json", LocalBackend::Fault{});
    backend->SetFault("/cdn/1/catalog_cached.json", LocalBackend::Fault{});
    const HostRun run = RunRoad(1);
    EXPECT_EQ(run.code, 1);
    EXPECT_NE(run.err.find("host: login failed at Download: box \"Download failed!"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("; cause: [Login] download failed: Bundle "), std::string::npos) << run.err;
    EXPECT_NE(run.err.find(": Request timeout; route: " + backend->baseUrl() + "/cdn/"), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find("nothing moved"), std::string::npos) << run.err;
    EXPECT_EQ(run.out.find("login: module "), std::string::npos);
}

TEST_F(HostSessionTest, BadInputNamesTheFileAndFails) {
    struct Case {
        const char* what;
        fs::path content;
        fs::path module;
        std::string expected;
    };
    const fs::path sample = fs::path(BG_SOURCE_DIR) / "content/sample";
    const fs::path missing = root / "missing";
    const Case cases[] = {
        {"missing folder", missing, "", "content folder not found: " + missing.string()},
        {"folder without catalog", root, "", "content catalog not found: " + (root / "catalog.json").string()},
        {"refused module", sample, BG_SAMPLE_MODULE_WRONG_KEY_BYTES,
         std::string("host: login failed at ActivateHotfix: box \"") },
        {"missing module", sample, root / "none.bytes", "cannot read module " + (root / "none.bytes").string()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const HostRun run = Run(c.content, c.module);
        EXPECT_EQ(run.code, 1);
        EXPECT_NE(run.err.find(c.expected), std::string::npos) << run.err;
    }
    // The refused module names its cause and the downloaded bundle that failed, not the file
    // it was served from.
    const HostRun refused = Run(sample, BG_SAMPLE_MODULE_WRONG_KEY_BYTES);
    EXPECT_NE(refused.err.find("signature does not verify"), std::string::npos) << refused.err;
    const std::string cache = (root / "data" / "bundle-cache").string();
    const auto file = refused.err.find("; file: ");
    ASSERT_NE(file, std::string::npos) << refused.err;
    const std::string named = refused.err.substr(file + 8, refused.err.find('\n', file) - file - 8);
    EXPECT_EQ(named.rfind(cache + "/", 0), 0u) << refused.err;
    EXPECT_NE(named.find("hotfix.dll.bytes"), std::string::npos) << named;
    EXPECT_TRUE(fs::is_regular_file(named)) << named;
    EXPECT_EQ(refused.err.find(BG_SAMPLE_MODULE_WRONG_KEY_BYTES), std::string::npos) << refused.err;
}

TEST_F(HostSessionTest, RefusedCatalogIsReportedBeforeAnyModuleIsLaunched) {
    const fs::path content = root / "content";
    fs::copy(fs::path(BG_SOURCE_DIR) / "content/sample", content, fs::copy_options::recursive);
    std::ofstream(content / "catalog.json", std::ios::binary) << R"({"format": 1, "id": "sample", "assets": [
        {"address": "sheets/stage.json", "type": "TextAsset", "file": "sheets/stage.json",
         "hash": ")" + assets::Sha256::Hex("x") + R"(", "size": 6000000000000000000, "labels": ["sheets"]}]})";
    const HostRun run = Run(content, BG_SAMPLE_MODULE_BYTES);
    EXPECT_EQ(run.code, 1);
    EXPECT_NE(run.err.find("host: content catalog refused: "), std::string::npos) << run.err;
    EXPECT_NE(run.err.find((content / "catalog.json").string()), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("\"size\" is not a byte count"), std::string::npos) << run.err;
    EXPECT_EQ(run.out.find("module:"), std::string::npos) << run.out;
}

TEST_F(HostSessionTest, MalformedSheetIsNamedAndFailsTheRun) {
    const fs::path content =
        ContentWith("sheets/stage.json", R"({"sheet":"stage","ids":["1","1"],"keys":[{"key":"v","type":"int"}],"datas":[["1"],["2"]]})");
    const HostRun run = Run(content, BG_SAMPLE_MODULE_BYTES);
    EXPECT_EQ(run.code, 1);
    EXPECT_NE(run.err.find((content / "sheets/stage.json").string() + ": "), std::string::npos) << run.err;
    EXPECT_EQ(run.out.find("sheet \""), std::string::npos);  // no report after a failed load
}

TEST_F(HostSessionTest, TheSameSeedFightsTheSameBattle) {
    const fs::path sample = fs::path(BG_SOURCE_DIR) / "content/sample";
    const HostRun first = Run(sample, BG_SAMPLE_MODULE_BYTES, 7);
    ASSERT_EQ(first.code, 0) << first.err;
    const std::string report = BattleReport(first.out);
    ASSERT_NE(report.find("result: "), std::string::npos) << first.out;
    EXPECT_NE(report.find("first hit: "), std::string::npos) << report;
    EXPECT_NE(report.find("death: "), std::string::npos) << report;
    // The armies' pools are filled before the battle: the Knight's three effects.
    EXPECT_NE(report.find("\nprewarm: 3 effects and 0 projectiles pooled before the battle\n"), std::string::npos) << report;
    // The heroes' trees: skills, buffs, projectiles, minions, heals and the module's script.
    for (const char* moment : {"skill: P01 Knight casts skill 1", "skill: E01 Berserker casts skill 1", "buff: ",
                               "projectile: P02 Archer", "summon: E02 Sorceress", "first heal: ",
                               "E01 Berserker lets out a battle cry (script SampleBattleCry of the module)", "\ntasks: "})
        EXPECT_NE(report.find(moment), std::string::npos) << moment << "\n" << report;

    // Both sides deal damage, fighters die, and every fighter of both armies is listed.
    const std::vector<FighterRow> rows = FighterTable(first.out);
    EXPECT_GE(rows.size(), 40u);
    double dealt[2] = {0, 0};
    int dead = 0;
    for (const FighterRow& row : rows) {
        dealt[row.label[0] == 'P' ? 0 : 1] += row.dealt;
        if (!row.alive) ++dead;
    }
    EXPECT_GT(dealt[0], 0.0);
    EXPECT_GT(dealt[1], 0.0);
    EXPECT_GT(dead, 0);

    const fs::path picture = root / "data" / HostSession::kBattlePictureFile;
    const std::string firstPicture = testsupport::ReadFile(picture);
    ASSERT_FALSE(firstPicture.empty());

    const HostRun again = Run(sample, BG_SAMPLE_MODULE_BYTES, 7);
    ASSERT_EQ(again.code, 0) << again.err;
    EXPECT_EQ(BattleReport(again.out), report);
    EXPECT_TRUE(testsupport::ReadFile(picture) == firstPicture) << "the same seed draws another picture";
    const HostRun other = Run(sample, BG_SAMPLE_MODULE_BYTES, 8);
    ASSERT_EQ(other.code, 0) << other.err;
    EXPECT_NE(BattleReport(other.out), report) << "the seed changes nothing";
    EXPECT_FALSE(testsupport::ReadFile(picture) == firstPicture) << "another seed draws the same picture";
}

// At the battle's end the host draws it into the data folder and names the file among the
// result lines, before the fighter table.
TEST_F(HostSessionTest, BattlePictureIsWrittenAndNamedInTheResult) {
    const HostRun run = Run(fs::path(BG_SOURCE_DIR) / "content/sample", BG_SAMPLE_MODULE_BYTES);
    ASSERT_EQ(run.code, 0) << run.err;
    const fs::path picture = root / "data" / HostSession::kBattlePictureFile;
    const auto line = run.out.find("\npicture: " + picture.string() + " (1000 x 970 pixels");
    ASSERT_NE(line, std::string::npos) << run.out;
    EXPECT_LT(run.out.find("\nresult: "), line);
    EXPECT_LT(line, run.out.find("\nfighter "));

    const engine::PixelImage image = engine::PngCodec::Decode(testsupport::ReadBytes(picture));
    EXPECT_EQ(image.width, BattlePicture::kWidth);
    EXPECT_EQ(image.height, BattlePicture::kHeight);
    // Both sides' colours: on the field (the marks where fighters fell or stood at the end) and
    // in the plots below it.
    const auto count = [&image](PixelPainter::Rgb colour, int top, int bottom) {
        int n = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = 0; x < image.width; ++x) {
                const std::uint8_t* p = image.At(x, image.height - 1 - y);
                n += p[0] == colour.r && p[1] == colour.g && p[2] == colour.b;
            }
        return n;
    };
    constexpr int kFieldTop = 70, kFieldBottom = 500;
    for (const PixelPainter::Rgb colour : {BattlePicture::kPlayerColour, BattlePicture::kEnemyColour}) {
        EXPECT_GT(count(colour, kFieldTop, kFieldBottom), 50);
        EXPECT_GT(count(colour, kFieldBottom, image.height), 300);
    }
}

// Damaged battle content: a troop's collection without a tree or its model without motions
// leaves those troops idle or without attack events while the battle goes on to its result;
// an army without fighters cannot be fought.
TEST_F(HostSessionTest, DamagedBattleContentEndsTheWayItShould) {
    struct Case {
        const char* what;
        const char* address;
        const char* text;
        int code;
        const char* expected;  // in the output, the errors or the log
    } cases[] = {
        {"collection without a tree", "collections/2001.json",
         R"({"name": "2001_Collection", "components": [{"type": "Project.BattleModule.CharacterCollection"}]})", 0,
         "result: "},
        {"model without motions", "models/2001.json", R"({"name": "2001", "components": [
            {"type": "Project.BattleModule.CharacterModel",
             "fields": {"modelType": 1, "skeletonAnimation": {"ref": "Body", "component": "anim.SkeletonAnimation"}}}],
          "children": [{"name": "Body", "components": [
            {"type": "anim.SkeletonAnimation", "fields": {"skeletonData": {"name": "character_2001"}}}]}]})",
         0, "character_2001: Animation not found: attack"},
        {"tree naming an unknown task", "trees/melee_ai.json", R"({"name": "melee AI", "components": [
            {"type": "bt.BehaviorTree", "fields": {"tree": {"name": "melee AI", "root": {"type": "Project.NoSuchTask"}}}}]})",
         0, "Project.NoSuchTask"},
        {"army without enemies", "sheets/army.json", R"({"sheet": "army", "ids": ["1_p1"],
          "keys": [{"key": "stage_id", "type": "string"}, {"key": "side", "type": "string"},
                   {"key": "character_id", "type": "string"}, {"key": "count", "type": "int"},
                   {"key": "level", "type": "int"}, {"key": "outer_buffs", "type": "string"}],
          "datas": [["1", "player", "1001", "1", "1", ""]]})",
         1, "host: the sample battle cannot go on: the enemy army of stage 1 has no fighters (sheet \"army\")"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::LogCapture log;
        const HostRun run = Run(ContentWith(c.address, c.text), BG_SAMPLE_MODULE_BYTES);
        EXPECT_EQ(run.code, c.code) << run.err;
        EXPECT_TRUE((run.out + run.err).find(c.expected) != std::string::npos || log.Contains(c.expected))
            << run.out << run.err;
        if (c.code != 0) {
            EXPECT_EQ(run.out.find("result: "), std::string::npos);
            continue;
        }
        // Troops 2001 (the spearmen) fight with neither a tree nor attack events: they deal nothing.
        int spearmen = 0;
        for (const FighterRow& row : FighterTable(run.out)) {
            if (row.label.find("Spearman") == std::string::npos) continue;
            ++spearmen;
            EXPECT_EQ(row.dealt, 0.0) << row.label;
        }
        EXPECT_GT(spearmen, 0);
    }
}

// Every statistics record of the running battle, copied at the end of each frame: the figures
// the battle ended with stay here after the module has cleared its fighters.
class StatisticsWatch final : public engine::Behaviour {
public:
    struct Figures {
        double dealt = 0, taken = 0, healing = 0;
    };
    std::map<std::string, Figures> last;

    void LateUpdate() override {
        BattleModule::BattleWorld* world = engine::Object::FindObjectOfType<BattleModule::BattleWorld>();
        const BattleModule::SharedData* shared = world ? world->GetSharedData() : nullptr;
        if (!shared || !shared->StatisticsPool) return;
        std::map<std::string, Figures> now;
        for (const auto& [id, entity] : shared->StatisticsEntityMap) {
            if (!shared->StatisticsPool->Has(entity)) continue;
            const BattleModule::Statistics& s = shared->StatisticsPool->Get(entity);
            now[id] = {s.TotalAppliedAttackDamageToHero + s.TotalAppliedSkillDamageToHero + s.TotalAppliedAttackDamageToTroop +
                           s.TotalAppliedSkillDamageToTroop,
                       s.TotalReceivedAttackDamageFromHero + s.TotalReceivedSkillDamageFromHero +
                           s.TotalReceivedAttackDamageFromTroop + s.TotalReceivedSkillDamageFromTroop,
                       s.TotalAppliedHeal};
        }
        if (!now.empty()) last = std::move(now);
    }
};

// Armies of `perSide` fighters each (two heroes and troops of both kinds) on a stage of
// `timeLimit` battle seconds.
std::vector<std::pair<std::string, std::string>> LargeArmies(int perSide, int timeLimit) {
    const int troops = perSide - 2, melee = troops / 2, ranged = troops - melee;
    char army[1024];
    std::snprintf(army, sizeof army, R"({"sheet":"army","ids":["p1","p2","p3","p4","e1","e2","e3","e4"],
 "keys":[{"key":"stage_id","type":"string"},{"key":"side","type":"string"},{"key":"character_id","type":"string"},
         {"key":"count","type":"int"},{"key":"level","type":"int"},{"key":"outer_buffs","type":"string"}],
 "datas":[["1","player","1001","1","1",""],["1","player","1002","1","1",""],["1","player","2001","%d","1",""],
          ["1","player","2002","%d","1",""],["1","enemy","1003","1","1",""],["1","enemy","1004","1","1",""],
          ["1","enemy","2001","%d","1",""],["1","enemy","2002","%d","1",""]]})",
                  melee, ranged, melee, ranged);
    return {{"sheets/army.json", army},
            {"sheets/stage.json", R"({"sheet":"stage","ids":["1"],"keys":[{"key":"stage_type","type":"string"},
 {"key":"terrain_id","type":"int"},{"key":"name","type":"string"},{"key":"time_limit","type":"float"}],
 "datas":[["normal","1","Large",")" + std::to_string(timeLimit) + R"("]]})"}};
}

// Above 99 fighters a side the labels grow to four characters (P100): every row of the table
// still shows its own fighter's figures.
TEST_F(HostSessionTest, FighterTableOfLargeArmiesShowsEachFightersOwnStatistics) {
    constexpr int kPerSide = 112;
    HostSession::Options options;
    options.contentFolder = ContentWith(LargeArmies(kPerSide, 12));
    options.moduleFile = BG_SAMPLE_MODULE_BYTES;
    options.dataFolder = root / "data";
    std::ostringstream out, err;
    HostSession session(options, out, err);
    session.StartPlatform();
    ASSERT_TRUE(session.OpenContent()) << err.str();
    ASSERT_TRUE(session.RunLogin()) << err.str();
    ASSERT_TRUE(session.LoadSheets()) << err.str();
    auto* watch = engine::GameObject::Create("StatisticsWatch")->AddComponent<StatisticsWatch>();
    ASSERT_TRUE(session.RunBattle()) << err.str();

    const std::vector<FighterRow> rows = FighterTable(out.str());
    ASSERT_EQ(rows.size(), 2u * kPerSide) << out.str();
    ASSERT_EQ(watch->last.size(), 2u * kPerSide);
    double sums[2] = {0, 0};
    for (const FighterRow& row : rows) {
        SCOPED_TRACE(row.label);
        const std::string id = row.label.substr(0, row.label.find(' '));
        const auto found = watch->last.find(id);
        ASSERT_NE(found, watch->last.end());
        EXPECT_NEAR(row.dealt, found->second.dealt, 0.51);
        EXPECT_NEAR(row.taken, found->second.taken, 0.51);
        EXPECT_NEAR(row.healing, found->second.healing, 0.51);
        sums[0] += row.dealt;
        sums[1] += row.taken;
    }
    EXPECT_GT(sums[0], 0.0) << "no damage dealt: the table shows nothing";
    EXPECT_GT(sums[1], 0.0);
    // Four-character labels are in the table.
    EXPECT_NE(out.str().find("\nP112 "), std::string::npos);
    EXPECT_NE(out.str().find("\nE100 "), std::string::npos);
}

// The sample file at address with the object around `inside` (its enclosing braces) replaced
// by `with`.
std::string SampleWith(const std::string& address, const std::string& inside, const std::string& with) {
    std::ifstream in(fs::path(BG_SOURCE_DIR) / "content/sample" / address, std::ios::binary);
    std::string text(std::istreambuf_iterator<char>(in), {});
    const auto at = text.find(inside);
    if (at == std::string::npos) return {};
    const auto open = text.rfind('{', at);
    const auto close = text.find('}', at);
    return text.substr(0, open) + with + text.substr(close + 1);
}

// Damaged task content: a script type the module lacks, a sub-tree that is not there, and an
// emit or summon without its template. The task answers as it should (the script task logs
// and fails, the tree naming no sub-tree does not load, the emit and summon fail) and the
// battle still ends with a result.
TEST_F(HostSessionTest, DamagedTaskContentStillEndsTheBattle) {
    struct Case {
        const char* what;
        const char* address;
        std::string text;
        const char* expected;  // in the output, the errors or the log
        const char* absent;    // a moment line that must not appear
    } cases[] = {
        {"script type the module lacks", "trees/berserker_ai.json",
         SampleWith("trees/berserker_ai.json", "\"TypeName\"", R"({"TypeName": "NoSuchScript"})"),
         "Can't create instance of Project.BattleModule.BehaviourTasks.NoSuchScript", "battle cry"},
        {"sub-tree that is not there", "trees/knight_ai.json",
         SampleWith("trees/knight_ai.json", "\"ref\": \"Skill\"", R"({"ref": "NoSuchSubTree", "component": "bt.BehaviorTree"})"),
         "NoSuchSubTree", "skill: P01 Knight"},
        {"projectile without a template", "trees/archer_ai.json",
         SampleWith("trees/archer_ai.json", "\"asset\": \"trees/arrow_projectile.json\"", "null"), "result: ", "projectile: "},
        {"minion without a template", "trees/sorceress_ai.json",
         SampleWith("trees/sorceress_ai.json", "\"asset\": \"trees/imp_minion.json\"", "null"), "result: ", "summon: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_FALSE(c.text.empty());
        engine::LogCapture log;
        const HostRun run = Run(ContentWith(c.address, c.text), BG_SAMPLE_MODULE_BYTES);
        EXPECT_EQ(run.code, 0) << run.err;
        EXPECT_NE(run.out.find("result: "), std::string::npos) << run.out << run.err;
        EXPECT_TRUE((run.out + run.err).find(c.expected) != std::string::npos || log.Contains(c.expected))
            << run.out << run.err;
        EXPECT_EQ(BattleReport(run.out).find(c.absent), std::string::npos) << run.out;
    }
}

// With plain HTTP refused as in release builds, the road runs over TLS to the battle's result:
// to the in-process backend, and to an outside one whose certificate a PEM file names.
TEST_F(HostSessionTest, TheRoadRunsOverTlsWithPlainHttpRefused) {
    struct ReleaseRule {
        ReleaseRule() { net::EndpointPolicy::OverrideDevelopmentBuild(false); }
        ~ReleaseRule() { net::EndpointPolicy::OverrideDevelopmentBuild(std::nullopt); }
    } release;
    const std::string trustedBefore = net::WebRequestDriver::Instance().settings().trustedCertificatesPem;
    HostSession::Options options;
    options.contentFolder = fs::path(BG_SOURCE_DIR) / "content/sample";
    options.moduleFile = BG_SAMPLE_MODULE_BYTES;

    const HostRun local = Run(options);
    ASSERT_EQ(local.code, 0) << local.err;
    EXPECT_NE(local.out.find("login: catalogue GET https://127.0.0.1:"), std::string::npos) << local.out;
    EXPECT_NE(local.out.find("\nresult: "), std::string::npos) << local.out;
    // The run's certificate is trusted for the run alone.
    EXPECT_EQ(net::WebRequestDriver::Instance().settings().trustedCertificatesPem, trustedBefore);

    // An outside backend started the same way, serving what the host writes.
    LocalBackend::Settings settings;
    settings.contentFolder = root / "data" / "served";
    settings.certificate = net::LoopbackCertificate::Make();
    LocalBackend::LocalBackendServer backend(settings);
    ASSERT_TRUE(backend.Start());
    const fs::path caFile = root / "backend-ca.pem";
    std::ofstream(caFile) << settings.certificate->pem();
    options.backendUrl = backend.baseUrl();
    options.backendCaFile = caFile;
    const HostRun outside = Run(options);
    ASSERT_EQ(outside.code, 0) << outside.err;
    EXPECT_NE(outside.out.find("backend: " + backend.baseUrl() + ", trusting the certificates of " + caFile.string()),
              std::string::npos) << outside.out;
    EXPECT_NE(outside.out.find("\nresult: "), std::string::npos) << outside.out;
    EXPECT_FALSE(backend.PlayerEvents().empty());
    EXPECT_EQ(backend.ReceivedAt("/v2/track").size(), 1u);

    // A CA file without a certificate is named before any request goes out.
    std::ofstream(caFile) << "not a certificate";
    backend.ClearReceived();
    const HostRun refused = Run(options);
    EXPECT_EQ(refused.code, 1);
    EXPECT_NE(refused.err.find("host: backend: cannot read a PEM certificate from " + caFile.string() + "; route: " + backend.baseUrl()),
              std::string::npos) << refused.err;
    EXPECT_TRUE(backend.Received().empty());
}

// A run that fails with a request still in flight (the sign-in's telemetry, held back by the
// backend) ends that request with it, so the next run's telemetry queue drains.
TEST_F(HostSessionTest, AFailedRunLeavesNoRequestBehind) {
    LocalBackend::Settings settings;
    settings.contentFolder = root / "data" / "served";
    LocalBackend::LocalBackendServer backend(settings);
    ASSERT_TRUE(backend.Start());
    backend.SetFault("/v2/track", LocalBackend::Fault{.delayMilliseconds = 20000, .times = 1});
    HostSession::Options options;
    options.contentFolder =
        ContentWith("sheets/stage.json", R"({"sheet":"stage","ids":["1","1"],"keys":[{"key":"v","type":"int"}],"datas":[["1"],["2"]]})");
    options.moduleFile = BG_SAMPLE_MODULE_BYTES;
    options.backendUrl = backend.baseUrl();
    const HostRun failed = Run(options);
    ASSERT_EQ(failed.code, 1);
    ASSERT_EQ(backend.ReceivedAt("/v2/track").size(), 1u) << "no telemetry was in flight";
    EXPECT_EQ(net::WebRequestDriver::Instance().ActiveCount(), 0u);
    const auto client = std::dynamic_pointer_cast<TelemetryClient>(ApplicationInsightsOptions::Default().TelemetryClient);
    ASSERT_TRUE(client);
    EXPECT_FALSE(client->sending());
    EXPECT_EQ(client->queued(), 0u);

    options.contentFolder = fs::path(BG_SOURCE_DIR) / "content/sample";
    const HostRun next = Run(options);
    EXPECT_EQ(next.code, 0) << next.err;
}

}  // namespace
}  // namespace Project
