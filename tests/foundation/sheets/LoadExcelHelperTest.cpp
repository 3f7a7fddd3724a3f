/*
 * Drives the sheet loader against a real manager and checks its threading: parsing and hand-over
 * happen on workers, completion runs once on the main thread. The fixture builds a list of
 * in-memory assets, runs a load to its end and returns what the callbacks saw. The tests compare
 * that with the manager's sheets, the receiver log and the captured engine log. Two tests put
 * their own step in place of the parse to count or observe it, and call LoadExcelHelper::Append
 * from inside so that the sheets are still filed.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

#include "foundation/sheets/ExcelSheetManager.h"
#include "foundation/sheets/ExcelSheetPreloadList.h"
#include "foundation/sheets/LoadExcelHelper.h"
#include "platform/core/Task.h"
#include "foundation/sheets/SheetTestSupport.h"

namespace {

using Project::LoadExcelHelper;
using sheettest::Asset;
using sheettest::ReceiverLog;
using sheettest::SheetText;

class LoadExcelHelperTest : public sheettest::SheetTest {
protected:
    // A preload list of `count` sheets "load_<i>" (asset names "asset_<i>"), receivers registered.
    Project::ExcelSheetPreloadList* List(int count) {
        auto* list = engine::GameObject::Create("preload")->AddComponent<Project::ExcelSheetPreloadList>();
        for (int i = 0; i < count; ++i) {
            const std::string name = "load_" + std::to_string(i);
            sheettest::RegisterReceiver(name);
            // The asset name is the key for GetSheet, while the name inside the text selects the
            // receiver. Sheet i gets i + 1 rows, so the row count tells the sheets apart.
            list->preloadList.push_back(Asset("asset_" + std::to_string(i), SheetText(name, i + 1)));
        }
        return list;
    }

    // Runs the load to its end; the progress values and where completion ran.
    struct Run {
        std::vector<float> progress;
        // Runs parallel to progress: entry i tells on which kind of thread report i arrived.
        std::vector<bool> progressOnMain;
        int completions = 0;
        bool completedOnMain = false;
        LoadExcelHelper::Result result;
    };
    Run Load(Project::ExcelSheetPreloadList* list, int maximumTask) {
        // The callbacks hold references to run and mutex, so the task has to end before this
        // function returns.
        Run run;
        std::mutex mutex;
        auto task = helper.PrasePreloadListAsync(
            manager, list, maximumTask,
            [&](float p) {
                // Reports come from worker threads, so both vectors grow under one lock and keep
                // equal lengths.
                std::lock_guard lock(mutex);
                run.progress.push_back(p);
                run.progressOnMain.push_back(engine::MainThreadQueue::IsMainThread());
            },
            [&] {
                ++run.completions;
                run.completedOnMain = engine::MainThreadQueue::IsMainThread();
            });
        EXPECT_FALSE(task.IsCompleted());  // the caller regains control at the switch to a worker
        // Completion belongs on the main thread, which is still busy here, so the count must be
        // zero.
        EXPECT_EQ(run.completions, 0);
        EXPECT_TRUE(engine::RunUntilComplete(task));
        run.result = std::move(task).Result();
        return run;
    }

    // gtest builds the fixture anew for each test, so a step set on one helper does not carry over
    // to the next test.
    LoadExcelHelper helper;
};

TEST_F(LoadExcelHelperTest, ParsesOnWorkersHandsOverOneAtATimeAndCompletesOnTheMainThread) {
    ReceiverLog::Get().sleepMs = 3;  // widen the window in which two hand-overs could overlap
    const Run run = Load(List(12), 4);

    auto& receivers = ReceiverLog::Get();
    // A receiver entered while another is still inside counts as an overlap. With twelve
    // hand-overs of at least 3 ms each and up to four parse tasks, a missing lock in the loader
    // would very likely show here.
    EXPECT_EQ(receivers.overlaps.load(), 0);
    ASSERT_EQ(receivers.handOvers.size(), 12u);
    for (const auto& h : receivers.handOvers) EXPECT_FALSE(h.onMainThread) << h.sheetName;
    EXPECT_EQ(manager->allDataSheets().size(), 12u);
    // Index 11 was given 11 + 1 rows, so 12 ids show that the right text was filed under this
    // asset name.
    EXPECT_EQ(manager->GetSheet("asset_11")->GetIds().size(), 12u);
    EXPECT_EQ(run.completions, 1);
    EXPECT_TRUE(run.completedOnMain);
    EXPECT_TRUE(run.result.succeeded());
    for (bool onMain : run.progressOnMain) EXPECT_FALSE(onMain);
    EXPECT_TRUE(log.Contains(engine::LogType::Info, "PrasePreloadListAsync: "));
}

// The expected values fit one rule: n sheets and a cap c of at least 1 give n - c + 1 reports of
// k/n, none if that is not positive, and then a closing 1. For 3 sheets and a cap of 2 that is
// 1/3, 2/3, 1. With a cap of 1 the last sheet already reports 3/3, so 1 appears twice.
TEST_F(LoadExcelHelperTest, ProgressIsReportedAtTheCapThenOne) {
    struct Case {
        int sheets;
        int maximumTask;
        std::vector<float> progress;
    };
    const Case cases[] = {
        {3, 2, {1.0f / 3, 2.0f / 3, 1.0f}},
        {3, 5, {1.0f}},
        {3, 1, {1.0f / 3, 2.0f / 3, 1.0f, 1.0f}},
        {2, 0, {0.5f, 1.0f, 1.0f}},  // a cap below 1 parses one at a time
        {0, 2, {1.0f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("sheets " + std::to_string(c.sheets) + ", maximumTask " + std::to_string(c.maximumTask));
        // The manager is kept across the cases, so asset_0 and its neighbours are loaded again;
        // the reports must not depend on what is already filed.
        const Run run = Load(List(c.sheets), c.maximumTask);
        // Asserted before the loop, which indexes both vectors by the expected length.
        ASSERT_EQ(run.progress.size(), c.progress.size());
        for (std::size_t i = 0; i < c.progress.size(); ++i) EXPECT_FLOAT_EQ(run.progress[i], c.progress[i]);
        EXPECT_EQ(run.completions, 1);
    }
}

TEST_F(LoadExcelHelperTest, FirstAssetOfANameWinsAndProgressDividesByTheWholeList) {
    sheettest::RegisterReceiver("load_dup");
    auto* list = engine::GameObject::Create("preload")->AddComponent<Project::ExcelSheetPreloadList>();
    // The null entry and the second "dup" produce no report, which leaves two sheets out of four
    // entries. At a cap of 1 they report 1/4 and 2/4, and the closing report is still 1.
    list->preloadList = {Asset("dup", SheetText("load_dup", 1)), nullptr, Asset("dup", SheetText("load_dup", 7)),
                         Asset("other", SheetText("load_dup", 2))};
    const Run run = Load(list, 1);
    // The first "dup" has one row and the second has seven, so a single id shows which one was
    // kept.
    EXPECT_EQ(manager->GetSheet("dup")->GetIds().size(), 1u);
    // "other" carries the same sheet name as "dup" and is handed over too: duplicates are judged
    // by asset name, not by the name in the text.
    EXPECT_EQ(ReceiverLog::Get().handOvers.size(), 2u);
    ASSERT_EQ(run.progress.size(), 3u);
    EXPECT_FLOAT_EQ(run.progress[0], 0.25f);
    EXPECT_FLOAT_EQ(run.progress[1], 0.5f);
    EXPECT_FLOAT_EQ(run.progress[2], 1.0f);
}

TEST_F(LoadExcelHelperTest, NeverMoreParsesAtOnceThanTheCap) {
    std::atomic<int> running{0};
    std::atomic<int> most{0};
    helper.SetSheetStep([&](Project::ExcelSheetManager& m, std::string_view text, const std::string& name) {
        const int now = ++running;
        int seen = most.load();
        // Raises the maximum unless another thread has already stored one as high. A failed
        // exchange reloads seen, so the condition is tested again against the newest value.
        while (now > seen && !most.compare_exchange_weak(seen, now)) {
        }
        // Each parse waits for a second one to be running, however slowly the workers start.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (most.load() < 2 && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
        LoadExcelHelper::Append(m, text, name);
        // Lowered after Append, so the time spent in it counts as part of the running parse.
        --running;
    });
    const Run run = Load(List(16), 3);
    // The peak must be 2 or 3. The wait in the step has a deadline, so a loader that parsed one
    // sheet at a time would fail the second check instead of hanging.
    EXPECT_LE(most.load(), 3);
    EXPECT_GE(most.load(), 2);  // the parses do run side by side
    EXPECT_EQ(manager->allDataSheets().size(), 16u);
    EXPECT_EQ(run.completions, 1);
}

// The progress callback runs outside the loader's lock: while it waits, the other parse tasks
// end and start the next ones. Reports still come one at a time and in order.
TEST_F(LoadExcelHelperTest, ProgressCallbackDoesNotHoldUpTheParses) {
    std::atomic<int> started{0};
    helper.SetSheetStep([&](Project::ExcelSheetManager& m, std::string_view text, const std::string& name) {
        ++started;
        LoadExcelHelper::Append(m, text, name);
    });
    std::vector<float> progress;
    std::atomic<int> inside{0};
    bool overlapped = false;
    bool lastStartedDuringTheFirstReport = false;
    auto task = helper.PrasePreloadListAsync(manager, List(3), 1, [&](float p) {
        // fetch_add returns the count before the call, so anything but 0 means that another report
        // is still running.
        if (inside.fetch_add(1) != 0) overlapped = true;
        // progress and the flags have no lock here; they rely on reports coming one after another,
        // which the inside counter checks.
        if (progress.empty()) {
            // Parses one at a time: the third starts only once the second has ended.
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            while (started.load() < 3 && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
            // If the loader held up the parses during a report, the wait above would run into its
            // deadline with started below 3 and this would stay false.
            lastStartedDuringTheFirstReport = started.load() == 3;
        }
        progress.push_back(p);
        --inside;
    });
    ASSERT_TRUE(engine::RunUntilComplete(task));
    EXPECT_TRUE(lastStartedDuringTheFirstReport);
    EXPECT_FALSE(overlapped);
    ASSERT_EQ(progress.size(), 4u);
    EXPECT_FLOAT_EQ(progress[0], 1.0f / 3);
    EXPECT_FLOAT_EQ(progress[1], 2.0f / 3);
    EXPECT_FLOAT_EQ(progress[2], 1.0f);
    EXPECT_FLOAT_EQ(progress[3], 1.0f);
    EXPECT_EQ(manager->allDataSheets().size(), 3u);
}

TEST_F(LoadExcelHelperTest, FailedSheetsAreLoggedListedAndTheOthersFiled) {
    sheettest::RegisterReceiver("load_picky");
    ReceiverLog::Get().throwFor = "load_picky";
    // Three rows are filed under "broken" before the load. The malformed text has two ids, so
    // three ids at the end can only come from this sheet.
    manager->Append(SheetText("load_keep", 3), "broken");
    auto* list = List(3);
    list->preloadList.push_back(Asset("broken", sheettest::MalformedSheetText("load_keep")));
    list->preloadList.push_back(Asset("picky", SheetText("load_picky")));

    const Run run = Load(list, 2);
    EXPECT_EQ(run.completions, 1);
    EXPECT_FLOAT_EQ(run.progress.back(), 1.0f);
    ASSERT_EQ(run.result.failures.size(), 2u);
    std::vector<std::string> failed;
    for (const auto& f : run.result.failures) failed.push_back(f.sheetAssetName);
    // Workers finish in no fixed order, so the names are sorted before the comparison.
    std::sort(failed.begin(), failed.end());
    EXPECT_EQ(failed, (std::vector<std::string>{"broken", "picky"}));
    EXPECT_TRUE(log.Contains(engine::LogType::Error, "sheet \"broken\" failed"));
    // These words come from the exception the receiver throws, so its message has to reach the
    // log.
    EXPECT_TRUE(log.Contains(engine::LogType::Error, "refused it"));
    EXPECT_TRUE(log.Contains(engine::LogType::Error, "2 sheet(s) failed"));
    EXPECT_EQ(manager->GetSheet("broken")->GetIds().size(), 3u);  // the previous sheet stays
    EXPECT_NE(manager->GetSheet("asset_2"), nullptr);
}

TEST_F(LoadExcelHelperTest, SingleAssetLoadAnswersItsCallerAlsoOnFailure) {
    sheettest::RegisterReceiver("single");
    struct Case {
        std::shared_ptr<const assets::TextAsset> asset;
        bool filed;
    };
    const Case cases[] = {
        {Asset("single_asset", SheetText("single", 2)), true},
        {Asset("single_bad", sheettest::MalformedSheetText("single")), false},
        {nullptr, false},
    };
    for (const auto& c : cases) {
        // Both logs are emptied for each case, otherwise an error or hand-over from the case
        // before could satisfy the checks.
        log.Clear();
        ReceiverLog::Get().Clear();
        int completions = 0;
        bool onMain = false;
        auto task = helper.PraseTextAssetAsync(manager, c.asset, {}, [&] {
            ++completions;
            onMain = engine::MainThreadQueue::IsMainThread();
        });
        ASSERT_TRUE(engine::RunUntilComplete(task));
        const auto result = std::move(task).Result();
        EXPECT_EQ(completions, 1);
        EXPECT_TRUE(onMain);
        EXPECT_EQ(result.succeeded(), c.filed);
        // Malformed text must fail before any receiver is called, so no hand-over is expected for
        // it.
        EXPECT_EQ(ReceiverLog::Get().handOvers.size(), c.filed ? 1u : 0u);
        if (c.filed) {
            // The receiver runs off the main thread although the completion callback of the same
            // load runs on it.
            EXPECT_FALSE(ReceiverLog::Get().handOvers[0].onMainThread);
        } else {
            EXPECT_TRUE(log.Contains(engine::LogType::Error, "PraseTextAssetAsync: unhandled error"));
        }
    }
}

}  // namespace
