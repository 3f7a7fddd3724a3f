// The content steps against the local backend's content bases on 127.0.0.1.
#include "LoginStepsTestSupport.h"

namespace loginsteps {
namespace {

using Project::LoginContentUpdate;

// Both sizes are shown in one unit, with 1024 bytes to the KB. 1000 and 500 bytes give 0.98 and
// 0.49 KB. 300000 and 150000 bytes are 292.97 and 146.48 KB and lose their decimals, giving 293
// and 146. 5242880 bytes are exactly 5.00 MB.
TEST(LoginContentSizeTest, ByteCountsAsDisplayTexts) {
    const struct {
        std::int64_t size1;
        std::int64_t size2;
        const char* number1;
        const char* number2;
        const char* unit;
    } cases[] = {{512, 0, "0.50", "0.00", "KB"},
                 {1000, 500, "0.98", "0.49", "KB"},
                 {300000, 150000, "293", "146", "KB"},
                 {5242880, 0, "5.00", "0.00", "MB"},
                 {10 * 1024 * 1024, 5 * 1024 * 1024, "10.00", "5.00", "MB"}};
    for (const auto& c : cases) {
        const auto info = LoginContentUpdate::convertSizeToInfo(c.size1, c.size2);
        EXPECT_EQ(info.number1, c.number1) << c.size1;
        EXPECT_EQ(info.number2, c.number2) << c.size1;
        EXPECT_EQ(info.unit, c.unit) << c.size1;
    }
}

// These tests run the content steps inside FakeFlow, which records the states entered, the reruns
// asked for and the boxes opened, so a test can check the path taken as well as its end. Content
// comes from two server bases, and UseContentBases picks the one to start with.
class LoginContentUpdateTest : public LoginStepsTest {
protected:
    // Only the first asset carries the "Patch" label. The second is there to show that content
    // without the label is left out of the download and its size.
    void ServePatch(std::size_t bytes = 3000) {
        ServeContent({{"patch/a.bytes", "TextAsset", std::string(bytes, 'a'), {"Patch"}},
                      {"other/b.bytes", "TextAsset", "b", {}}});
    }
    void EnterCheckResVersion() {
        flow->runEntrySteps = false;
        flow->ChangeState(State::CheckResVersion);
    }
    // An open box also ends the wait with true, so success here does not prove that the state was
    // reached; callers check the recorded states or the box as well. The empty() test comes first
    // because back() on an empty vector is undefined.
    bool PumpUntilState(State state) {
        return Pump([&] { return (!flow->states.empty() && flow->states.back() == state) || flow->boxShown(); });
    }
};

TEST_F(LoginContentUpdateTest, DrawsTheServerIndexOnceAndKeepsIt) {
    const std::int32_t first = LoginContentUpdate::GetDefaultCDNIndex();
    EXPECT_TRUE(first == 0 || first == 1);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("cdnindex", -1), first);
    // If every call drew anew with even odds, five repeats would still agree by chance only once
    // in 32 runs.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(LoginContentUpdate::GetDefaultCDNIndex(), first);
}

TEST_F(LoginContentUpdateTest, UpdatesDownloadsAndRemembersTheServer) {
    ServePatch();
    // Starting at the second server makes the request counts meaningful: one catalogue request
    // there and none at the first show that the index is respected.
    UseContentBases(1);
    EnterCheckResVersion();
    ASSERT_TRUE(PumpUntilState(State::LoadScene)) << flow->boxText();
    EXPECT_EQ(flow->states, (std::vector<State>{State::CheckResVersion, State::Download, State::LoadScene}));
    EXPECT_EQ(CatalogRequests(1), 1);
    EXPECT_EQ(CatalogRequests(0), 0);
    // The address is stored, not the index. The second start below compares its server with this
    // value to decide whether the stored catalogue can be used.
    EXPECT_EQ(engine::PlayerPrefs::GetString("CACHED_CDN"), server->contentBases()[1]);
    std::vector<std::string> names = EventNames();
    std::erase(names, "DownloadingPercent");  // as the progress reports fall
    EXPECT_EQ(names, (std::vector<std::string>{"CheckForUpdate", "OnCheckVersion", "ConfirmDownload", "StartDownload", "UpdateHotfix"}));
    const auto checked = EventsNamed("OnCheckVersion").at(0).eventValues;
    EXPECT_EQ(Keys(checked), (std::vector<std::string>{"UserID", "DownloadSize", "ResultType", "UtcTicks", "URL", "LatestCalls"}));
    // 3000 bytes are about 2.93 KB, which is shown as a whole number.
    EXPECT_EQ(checked.at("DownloadSize"), "3KB");
    EXPECT_EQ(checked.at("URL"), server->contentBases()[1]);
    const auto done = EventsNamed("UpdateHotfix").at(0).eventValues;
    EXPECT_EQ(done.at("ResultType"), "Success");
    EXPECT_EQ(std::stoll(done.at("UtcTicks")), flow->events().UtcTicks());

    // The next start on the same server reuses the stored catalogue: no update, no size query.
    flow = std::make_unique<FakeFlow>();
    // The new flow holds nothing of the first run, so the server has to be chosen again; the
    // preferences and the stored catalogue remain.
    UseContentBases(1);
    const std::size_t events = EventNames().size();
    EnterCheckResVersion();
    ASSERT_TRUE(PumpUntilState(State::LoadScene));
    EXPECT_EQ(flow->states, (std::vector<State>{State::CheckResVersion, State::LoadScene}));
    // The count covers both starts, so it stays at 1 when the second sends no catalogue request.
    EXPECT_EQ(CatalogRequests(1), 1);
    EXPECT_EQ(EventNames().size(), events) << "no events on the stored-catalogue shortcut";
}

TEST_F(LoginContentUpdateTest, UnloadableStoredCatalogueFallsBackToTheUpdate) {
    ServePatch();
    UseContentBases(0);
    // The remembered address matches the current server, so the shortcut is tried first. Loading
    // then fails, and the step must go on to a normal update instead of ending in a box.
    engine::PlayerPrefs::SetString("CACHED_CDN", server->contentBases()[0]);  // but nothing stored
    EnterCheckResVersion();
    ASSERT_TRUE(PumpUntilState(State::LoadScene)) << flow->boxText();
    EXPECT_EQ(CatalogRequests(0), 1);
    EXPECT_EQ(EventNames().front(), "CheckForUpdate");
}

TEST_F(LoginContentUpdateTest, EveryPlatformRunsTheStep) {
    engine::Application::SetPlatform(engine::RuntimePlatform::LinuxPlayer);
    ServePatch();
    UseContentBases(0);
    EnterCheckResVersion();
    ASSERT_TRUE(PumpUntilState(State::LoadScene)) << "a desktop build does not rest in the catalogue step";
}

TEST_F(LoginContentUpdateTest, PatchWithNoLocationDownloadsNothing) {
    ServeContent({{"other/b.bytes", "TextAsset", "b", {}}});
    UseContentBases(0);
    // This edition asks before a download, so it is the stricter setting for a size of 0: neither
    // the question nor the Download state may appear.
    Project::ApplicationLifeCycle::Instance()->appEdition = Project::AppEdition::review;
    EnterCheckResVersion();
    ASSERT_TRUE(PumpUntilState(State::LoadScene));
    EXPECT_EQ(flow->states, (std::vector<State>{State::CheckResVersion, State::LoadScene}));
    EXPECT_FALSE(flow->boxShown()) << "size 0 asks nothing, even in the review edition";
    EXPECT_EQ(EventsNamed("OnCheckVersion").at(0).eventValues.at("DownloadSize"), "0.00KB");
    Project::ApplicationLifeCycle::Instance()->appEdition = Project::AppEdition::release;
}

TEST_F(LoginContentUpdateTest, ReviewEditionAsksBeforeDownloading) {
    // 5 * 1024 * 1024 bytes come out as "5.00" and "MB", the two values filled into {0} and {1} of
    // the message below.
    ServePatch(5 * 1024 * 1024);
    UseContentBases(0);
    Project::ApplicationLifeCycle::Instance()->appEdition = Project::AppEdition::review;
    engine::PlayerPrefs::SetString(LoginBehavior::GetLocalizationContentPrefKey(3, Project::LocalizationContent::localization()),
                                   "Get {0} {1}?");
    EnterCheckResVersion();
    ASSERT_TRUE(Pump([&] { return flow->boxShown(); }));
    EXPECT_EQ(flow->boxText(), "Get 5.00 MB?");
    // The cache keeps the template with its placeholders, not the finished text.
    EXPECT_EQ(flow->flow().downloadMessageCache, "Get {0} {1}?");
    EXPECT_EQ(flow->states, std::vector<State>{State::CheckResVersion});
    flow->messageBox().onMessageBoxConfirmed();
    // No frame is pumped after the confirm, so the change to Download has to happen inside the
    // callback.
    EXPECT_EQ(flow->states.at(1), State::Download);
    ASSERT_TRUE(PumpUntilState(State::LoadScene));
    Project::ApplicationLifeCycle::Instance()->appEdition = Project::AppEdition::release;
}

TEST_F(LoginContentUpdateTest, FailsOverBetweenServersThenGivesUp) {
    UseContentBases(0);
    // The fault has no limit on its number of uses and covers both servers, so no attempt can
    // succeed.
    server->SetFault("/cdn/", {.status = 404});
    EnterCheckResVersion();
    int failures = 0;
    while (!flow->boxShown()) {
        // A failed attempt either queues a rerun or opens the box. The fake flow holds the rerun
        // until RunRerun() is called, so the 0.5 second delays are recorded and checked without
        // being waited for.
        ASSERT_TRUE(Pump([&] { return !flow->reruns.empty() || flow->boxShown(); }));
        if (flow->boxShown()) break;
        ++failures;
        ASSERT_TRUE(flow->RunRerun());
    }
    EXPECT_EQ(failures, 6) << "the 7th failure opens the box";
    // Seven attempts in all: four at the first server, with retry counts 0 to 3, then three at the
    // second. That is why the event at index 4 names the other address.
    EXPECT_EQ(CatalogRequests(0), 4);
    EXPECT_EQ(CatalogRequests(1), 3);
    EXPECT_EQ(flow->rerunDelays, std::vector<float>(6, 0.5f));
    EXPECT_EQ(flow->boxText(), FakeFlow::TextOf(Message::DownloadFailed));
    EXPECT_EQ(flow->flow().cdnRetryCount, 1);
    const auto failed = EventsNamed("OnCheckVersion");
    ASSERT_EQ(failed.size(), 7u);
    EXPECT_EQ(Keys(failed[0].eventValues),
              (std::vector<std::string>{"UserID", "ResultType", "Error", "URL", "RetryCount", "UtcTicks", "LatestCalls"}));
    EXPECT_EQ(failed[3].eventValues.at("RetryCount"), "3");
    EXPECT_EQ(failed[4].eventValues.at("URL"), server->contentBases()[1]);
    flow->messageBox().onMessageBoxCanceled();
    EXPECT_EQ(flow->backs, 1);
}

TEST_F(LoginContentUpdateTest, ServerRefusedByTheEndpointRuleCountsAsAFailure) {
    flow->flow().resourceCDNList = {"http://cdn.example/content", server->contentBases()[0]};
    ServePatch();
    EnterCheckResVersion();
    // The refusal is handled inside the state change, before any frame is pumped and before a
    // request leaves. It takes the ordinary failure path, with one event and one queued rerun, and
    // the usable second server is not contacted yet.
    EXPECT_EQ(EventsNamed("OnCheckVersion").size(), 1u);
    EXPECT_EQ(flow->reruns.size(), 1u);
    EXPECT_TRUE(server->Received().empty());
}

TEST_F(LoginContentUpdateTest, TheReasonAServerIsRefusedReachesTheLog) {
    // Addresses a hostile session answer may name: another scheme, or a host that only looks
    // like the local machine.
    const struct {
        const char* address;
        const char* reason;
    } cases[] = {{"file:///etc/content", "The address 'file:///etc/content' is not https"},
                 {"http://127.0.0.1.cdn.example/content", "Plain HTTP is refused for 'http://127.0.0.1.cdn.example/content'"},
                 {"http://localhost@cdn.example/content", "Plain HTTP is refused for"}};
    ServePatch();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address);
        flow->flow().resourceCDNList = {c.address};
        // Each list has a single entry, so the index must point at 0 again after the previous
        // case's failure.
        flow->flow().resourceCDNIndex = 0;
        // Without this the third case could pass on the second case's warning, which contains the
        // same words.
        log.Clear();
        EnterCheckResVersion();
        EXPECT_TRUE(log.Contains(engine::LogType::Warning, c.reason));
    }
    EXPECT_TRUE(server->Received().empty());
}

TEST_F(LoginContentUpdateTest, ProgressPassingQuarterMarksSendsOneEventEach) {
    UseContentBases(0);
    // 10 of 100 is below the first mark. 30, 60 and 80 pass 0.25, 0.5 and 0.75 and send an event
    // each; 100 passes no further mark. The value sent is the progress reached, hence 0.3 and not
    // 0.25.
    for (std::int64_t done : {10, 30, 60, 80, 100}) flow->content.OnDownloadProgress(done, 100);
    const auto events = EventsNamed("DownloadingPercent");
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].eventValues.at("percent"), "0.3");
    EXPECT_EQ(Keys(events[0].eventValues), (std::vector<std::string>{"UserID", "percent", "URL", "LatestCalls"}));
    flow->content.OnDownloadProgress(0, 0);  // no total yet: nothing divides by zero
    EXPECT_EQ(flow->flow().previousDownloadProgress, 0.0f);
}

TEST_F(LoginContentUpdateTest, DownloadGivesUpOnTheEleventhFailure) {
    UseContentBases(0);
    // With the flow's own steps off, the failures counted here are those the test reports itself.
    flow->runSteps = false;
    flow->ChangeState(State::Download);
    int failures = 0;
    for (;;) {
        flow->content.OnDownloadFailed("lost");
        ++failures;
        if (flow->boxShown()) break;
        ASSERT_EQ(flow->reruns.size(), 1u);
        // Emptying the queue lets the size check in the next round see only the rerun of that
        // round.
        flow->reruns.clear();
    }
    EXPECT_EQ(failures, 11);
    // The count is of retries already made, so the eleventh failure reports 10.
    EXPECT_EQ(EventsNamed("UpdateHotfix").back().eventValues.at("RetryCount"), "10");
}

TEST_F(LoginContentUpdateTest, ProgressBarFollowsTheDownload) {
    auto* panel = engine::GameObject::Create("Progress");
    auto* group = panel->AddComponent<Morvant::Tools::ObjectReference>();
    auto* bar = engine::GameObject::Create("Bar");
    auto* rect = bar->AddComponent<ui::RectTransform>();
    auto* mark = engine::GameObject::Create("Mark");
    auto* complete = engine::GameObject::Create("Complete");
    auto* detail = engine::GameObject::Create("Detail");
    auto* label = detail->AddComponent<ui::TextLabel>();
    // These keys are how the progress display finds its parts in the group.
    group->Add("imgProgress", bar);
    group->Add("ProgressMark", mark);
    group->Add("CompleteMark", complete);
    group->Add("txtProgressContent", detail);
    flow->flow().progressGroup = engine::Ref<Morvant::Tools::ObjectReference>(group);
    // With a full width of 200, a progress of 0.5 puts both the bar's width and the mark's
    // position at 100.
    flow->flow().progressWidthMax = 200;

    flow->content.ShowLoadingProgress(0.5f);
    EXPECT_FLOAT_EQ(rect->rect().width, 100);
    EXPECT_TRUE(mark->activeSelf());
    EXPECT_FALSE(complete->activeSelf());
    EXPECT_FLOAT_EQ(mark->transform()->localPosition().x, 100);
    EXPECT_EQ(label->text(), "50 %");
    // Progress above 1 is held at 1: the bar stops at 200 instead of growing to 300.
    flow->content.ShowLoadingProgress(1.5f);
    EXPECT_FLOAT_EQ(rect->rect().width, 200);
    EXPECT_TRUE(complete->activeSelf());
    // A download report replaces the percentage with sizes: 512 / 1024 is 0.50 and 1000 / 1024 is
    // 0.98, sharing one unit.
    flow->content.OnDownloadProgress(512, 1000);
    EXPECT_EQ(label->text(), "0.50/0.98 KB");
}

}  // namespace
}  // namespace loginsteps
