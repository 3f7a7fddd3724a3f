// The hot-update activation and entry steps, with content served by the local backend.
#include "LoginStepsTestSupport.h"

#include <fstream>
#include <iterator>

#include "apps/HostSession.h"
#include "platform/module/ModuleSignature.h"

namespace loginsteps {
namespace {

using Project::HotUpdateManager;
using RunMode = Morvant::LifeCycle::Driver::RunMode;

// Reads the file byte for byte. A file that can't be opened yields an empty string and no error,
// so a wrong path shows up only later, when the content is used.
std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Bytes signed with the build's key that are no loadable module.
std::string SignedGarbage() {
    const std::string key = ReadAll(std::string(BG_BINARY_DIR) + "/module-keys/build_private.pem");
    const std::string image = "not a shared library";
    // Signing with the key the build wrote into its binary folder leaves the content itself as the
    // thing that is wrong. That separates a failed load from a failed signature, which the
    // wrong-key and unsigned cases cover.
    const auto bytes = engine::ModuleSignature::Sign(std::span(reinterpret_cast<const std::uint8_t*>(image.data()), image.size()), key);
    return std::string(bytes.begin(), bytes.end());
}

using Project::HostSession;

class LoginHotfixEntryTest : public LoginStepsTest {
protected:
    // Publishes a catalogue with an empty metadata list, so the module is the only thing that can
    // fail in the activation step. With withEntry false the prefab is absent from the catalogue
    // itself, not merely damaged.
    void ServeModule(const std::string& module, bool withEntry = true) {
        std::vector<ServedAsset> content = {{"hotfix/strippedaot/aotdlllist.json", "TextAsset", "[]", {}},
                                            {"hotfix/hotfix.dll.bytes", "TextAsset", module, {}}};
        if (withEntry) content.push_back({"hotfix/entry.prefab", "ObjectTemplate", R"({"name": "HotfixEntry"})", {}});
        ServeContent(content);
        UseContentBases(0);
        bool installed = false;
        // The failure callback sets installed too, so a failed update ends the wait at once with
        // its message instead of running into the pump's limit.
        auto update = Project::AssetManager::Instance()->UpdateCatalog(
            flow->flow().CurrentCDN(), [&] { installed = true; }, [&](const std::string& m) { ADD_FAILURE() << m; installed = true; }, false);
        ASSERT_TRUE(Pump([&] { return installed; }));
    }
    [[nodiscard]] int Requests(const std::string& address) const {
        return static_cast<int>(server->ReceivedAt("/cdn/0/bundles/" + address).size());
    }
    // Runs reruns until the flow settles; answers how many ran.
    int SettleWithReruns() {
        int reruns = 0;
        for (;;) {
            // The wait ends on a queued rerun, an open box or the entry. If none of them comes,
            // the expectation records a failure and the empty queue below still ends the loop.
            EXPECT_TRUE(Pump([&] { return !flow->reruns.empty() || flow->boxShown() || HostSession::EntryInstantiated(); }));
            // Reruns are looked at before the box or the entry, so the count is complete: the flow
            // counts as settled only when nothing is left in the queue.
            if (flow->reruns.empty()) return reruns;
            ++reruns;
            flow->RunRerun();
        }
    }
};

TEST_F(LoginHotfixEntryTest, WholeRoadFromTheCatalogueToTheEntry) {
    flow->UseEnvironment(RunMode::Hotfix);
    Project::ApplicationLifeCycle::Instance()->debug = true;
    // The listed image is refused by the runtime (it is no image): reported, and loading goes on.
    ServeContent({{"hotfix/strippedaot/aotdlllist.json", "TextAsset", R"(["mscorlib"])", {"Patch"}},
                  {"hotfix/strippedaot/mscorlib.bytes", "TextAsset", "MZ not metadata", {"Patch"}},
                  {"hotfix/hotfix.dll.bytes", "TextAsset", ReadAll(BG_SAMPLE_MODULE_BYTES), {"Patch"}},
                  {"hotfix/entry.prefab", "ObjectTemplate", R"({"name": "HotfixEntry"})", {"Patch"}}});
    UseContentBases(0);
    flow->ChangeState(State::CheckResVersion);
    // The box and a queued rerun end the wait as well, so a failing step is reported right away
    // with the box text. The next assertion then demands the entry itself.
    ASSERT_TRUE(Pump([&] { return HostSession::EntryInstantiated() || flow->boxShown() || !flow->reruns.empty(); })) << flow->boxText();
    ASSERT_TRUE(HostSession::EntryInstantiated()) << flow->boxText();
    EXPECT_EQ(flow->states, (std::vector<State>{State::CheckResVersion, State::Download, State::ActivateHotfix, State::LoadScene}));
    EXPECT_TRUE(HotUpdateManager::IsHotfixReady());
    EXPECT_TRUE(HotUpdateManager::Instance()->isAOTLoaded);
    EXPECT_EQ(Requests("hotfix/strippedaot/mscorlib.bytes"), 1);
    EXPECT_TRUE(log.Contains(engine::LogType::Info, "[hotfix] LoadMetadataForAOTAssembly successfully"));
    EXPECT_TRUE(log.Contains(engine::LogType::Info, "[hotfix] hotfix is loaded"));
    Project::ApplicationLifeCycle::Instance()->debug = false;

    // A second pass (after a return to the sign-in) hands no metadata over again.
    const int lists = Requests("hotfix/strippedaot/aotdlllist.json");
    // With the entry steps off, the coming change to LoadScene is only recorded. The four states
    // from the first pass become five, which is what the pump below waits for.
    flow->runEntrySteps = false;
    flow->hotfix.ActivateHotfix();
    ASSERT_TRUE(Pump([&] { return flow->states.size() == 5; }));
    // The count taken before the second pass must not move: isAOTLoaded is still true from the
    // first pass, so the list isn't requested again.
    EXPECT_EQ(Requests("hotfix/strippedaot/aotdlllist.json"), lists);
}

TEST_F(LoginHotfixEntryTest, ModulesWithoutAValidSignatureAreNeverLoaded) {
    const std::pair<const char*, std::string> cases[] = {{"wrong key", ReadAll(BG_SAMPLE_MODULE_WRONG_KEY_BYTES)},
                                                          {"unsigned", "plain bytes"}};
    for (const auto& [name, module] : cases) {
        // A new flow for each case starts states, reruns and backs from zero, so the exact counts
        // below hold for the second case too.
        flow = std::make_unique<FakeFlow>();
        flow->UseEnvironment(RunMode::Hotfix);
        ServeModule(module);
        flow->ChangeState(State::ActivateHotfix);
        // The first attempt plus three reruns make four attempts, and the fourth failure opens the
        // box instead of queuing another rerun. The last event therefore carries RetryCount 3.
        EXPECT_EQ(SettleWithReruns(), 3) << name;
        EXPECT_EQ(flow->rerunDelays, std::vector<float>(3, 0.2f));
        EXPECT_TRUE(flow->boxShown()) << name;
        EXPECT_EQ(flow->boxText(), FakeFlow::TextOf(Message::DownloadFailed));
        EXPECT_FALSE(HotUpdateManager::IsHotfixReady()) << name;
        // One recorded state after four attempts shows that a rerun repeats the step directly.
        // Going through ChangeState would reset the retry counter, and the flow would never give
        // up.
        EXPECT_EQ(flow->states, std::vector<State>{State::ActivateHotfix}) << name;
        EXPECT_EQ(EventsNamed("OnHotfixLoadFailed").back().eventValues.at("RetryCount"), "3");
        flow->messageBox().onMessageBoxConfirmed();
        EXPECT_EQ(flow->backs, 1);
        // The flag lives in the shared manager and not in the flow, so it is cleared by hand to
        // let the next case start with the metadata list again.
        HotUpdateManager::Instance()->isAOTLoaded = false;
    }
}

TEST_F(LoginHotfixEntryTest, HostLoadFailureIsAFailedAttempt) {
    flow->UseEnvironment(RunMode::Hotfix);
    ServeModule(SignedGarbage());
    flow->ChangeState(State::ActivateHotfix);
    EXPECT_EQ(SettleWithReruns(), 3) << "the flow does not rest in ActivateHotfix";
    EXPECT_TRUE(flow->boxShown());
    EXPECT_FALSE(HotUpdateManager::IsHotfixReady());
}

TEST_F(LoginHotfixEntryTest, BuiltInRunModeNeverAsksForTheModule) {
    flow->UseEnvironment(RunMode::BuiltIn);
    // A loadable module is served on purpose: zero requests for it then prove that the run mode
    // skipped it, not that it was missing.
    ServeModule(ReadAll(BG_SAMPLE_MODULE_BYTES));
    flow->content.startup();
    ASSERT_TRUE(Pump([&] { return HostSession::EntryInstantiated(); }));
    EXPECT_EQ(flow->states, std::vector<State>{State::LoadScene});
    EXPECT_EQ(Requests("hotfix/hotfix.dll.bytes"), 0);
    EXPECT_TRUE(EventsNamed("ActivateHotfix").empty());
}

TEST_F(LoginHotfixEntryTest, MissingEntryGivesUpAfterTheFourthFailure) {
    // The module's content doesn't matter because the test enters at LoadScene, past activation.
    // Only the missing prefab counts.
    ServeModule("unused", false);
    flow->ChangeState(State::LoadScene);
    EXPECT_EQ(SettleWithReruns(), 3);
    EXPECT_EQ(flow->boxText(), FakeFlow::TextOf(Message::DownloadFailed));
    // One event per attempt: the first try and three reruns give four.
    EXPECT_EQ(EventsNamed("OnEntryLoadFailed").size(), 4u);
    EXPECT_FALSE(HostSession::EntryInstantiated());
}

}  // namespace
}  // namespace loginsteps
