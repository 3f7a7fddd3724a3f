#include "foundation/sheets/LoadExcelHelper.h"

#include <algorithm>
#include <coroutine>
#include <deque>
#include <exception>
#include <mutex>
#include <stdexcept>
#include <unordered_set>
#include <utility>

#include "foundation/sheets/ExcelSheetManager.h"
#include "foundation/sheets/ExcelSheetPreloadList.h"
#include "platform/core/Debug.h"
#include "platform/core/Errors.h"
#include "platform/core/Ref.h"
#include "platform/core/ThreadPool.h"
#include "platform/core/Time.h"
#include "platform/core/Wait.h"

namespace Project {

namespace {

void ReportProgress(const LoadExcelHelper::ProgressCallback& onProgress, float progress) {
    if (!onProgress) return;
    try {
        onProgress(progress);
    } catch (...) {
        engine::Debug::LogError("PrasePreloadListAsync: onProgress failed: " + engine::ExceptionMessage(std::current_exception()));
    }
}

// One parallel load. Parse tasks never block a worker: the task that ends a wait at the cap
// reports progress and starts the next sheet, and the task that ends last resumes the load.
class ParallelLoad : public std::enable_shared_from_this<ParallelLoad> {
public:
    struct Sheet {
        std::string name;
        std::string text;
    };

    ParallelLoad(ExcelSheetManager& manager, LoadExcelHelper::SheetStep step, std::size_t cap,
                 LoadExcelHelper::ProgressCallback onProgress)
        : manager_(manager), step_(std::move(step)), cap_(std::max<std::size_t>(cap, 1)),
          onProgress_(std::move(onProgress)) {}

    // Main thread: the list's length and its texts, first asset of a name winning.
    void ReadTexts(const ExcelSheetPreloadList* list) {
        if (list == nullptr) return;
        listLength_ = list->preloadList.size();
        std::unordered_set<std::string> names;
        for (const auto& asset : list->preloadList) {
            if (!asset || !names.insert(asset->name()).second) continue;
            sheets_.push_back({asset->name(), asset->text()});
        }
    }

    [[nodiscard]] bool Empty() const noexcept { return sheets_.empty(); }
    [[nodiscard]] const LoadExcelHelper::ProgressCallback& onProgress() const noexcept { return onProgress_; }

    // Resumes `awaiting` on the worker that ends the last task. The caller must not touch the
    // awaiting frame after this returns.
    void Start(std::coroutine_handle<> awaiting) {
        std::lock_guard lock(mutex_);
        awaiting_ = awaiting;
        StartWhileBelowCap();
    }

    std::vector<LoadExcelHelper::Failure> TakeFailures() {
        std::lock_guard lock(mutex_);
        return std::move(failures_);
    }

private:
    void StartWhileBelowCap() {
        while (!waitingAtCap_ && next_ < sheets_.size()) {
            const std::size_t index = next_++;
            ++running_;
            engine::ThreadPool::Shared().Enqueue([self = shared_from_this(), index] { self->Run(index); });
            if (running_ >= cap_) waitingAtCap_ = true;
        }
    }

    void Run(std::size_t index) {
        const Sheet& sheet = sheets_[index];
        std::string failure;
        try {
            step_(manager_, sheet.text, sheet.name);
        } catch (...) {
            failure = engine::ExceptionMessage(std::current_exception());
            engine::Debug::LogError("PrasePreloadListAsync: sheet \"" + sheet.name + "\" failed: " + failure);
        }
        Ended(index, failure);
    }

    void Ended(std::size_t index, std::string failure) {
        {
            std::lock_guard lock(mutex_);
            if (!failure.empty()) failures_.push_back({sheets_[index].name, std::move(failure)});
            --running_;
            ++ended_;
            if (waitingAtCap_) {
                waitingAtCap_ = false;
                finished_ += 1.0f;
                reports_.push_back(finished_ / static_cast<float>(listLength_));
                StartWhileBelowCap();
            }
            if (reporting_) return;  // the reporting task delivers this report and resumes the load
            reporting_ = true;
        }
        DeliverReports();
    }

    // One task at a time hands the queued reports to the user's callback, in order and outside
    // the lock, so a slow callback never holds up the other parse tasks. When nothing is left
    // to report and every task has ended, it resumes the load.
    void DeliverReports() {
        for (;;) {
            float progress = 0.0f;
            std::coroutine_handle<> resume;
            {
                std::lock_guard lock(mutex_);
                if (reports_.empty()) {
                    reporting_ = false;
                    if (ended_ == sheets_.size()) resume = std::exchange(awaiting_, {});
                    if (!resume) return;
                } else {
                    progress = reports_.front();
                    reports_.pop_front();
                }
            }
            if (resume) {
                resume.resume();
                return;
            }
            ReportProgress(onProgress_, progress);
        }
    }

    ExcelSheetManager& manager_;
    LoadExcelHelper::SheetStep step_;
    const std::size_t cap_;
    LoadExcelHelper::ProgressCallback onProgress_;
    std::vector<Sheet> sheets_;
    std::size_t listLength_ = 0;

    std::mutex mutex_;
    std::coroutine_handle<> awaiting_;
    std::size_t next_ = 0;
    std::size_t running_ = 0;
    std::size_t ended_ = 0;
    bool waitingAtCap_ = false;
    float finished_ = 0.0f;
    std::deque<float> reports_;
    bool reporting_ = false;
    std::vector<LoadExcelHelper::Failure> failures_;
};

// Suspends until every parse task of the load has ended.
class AllParsesEnded {
public:
    explicit AllParsesEnded(std::shared_ptr<ParallelLoad> load) : load(std::move(load)) {}
    bool await_ready() const noexcept { return load->Empty(); }
    void await_suspend(std::coroutine_handle<> awaiting) const {
        std::shared_ptr<ParallelLoad> keep = load;  // this awaiter may be gone once Start returns
        keep->Start(awaiting);
    }
    void await_resume() const noexcept {}

private:
    std::shared_ptr<ParallelLoad> load;
};

LoadExcelHelper::SheetStep StepOrAppend(const LoadExcelHelper::SheetStep& step) {
    return step ? step : LoadExcelHelper::SheetStep(&LoadExcelHelper::Append);
}

// Main thread: the elapsed-time line, the failure summary, then onComplete.
LoadExcelHelper::Result FinishPreloadList(std::vector<LoadExcelHelper::Failure> failures, double startTime,
                                          const LoadExcelHelper::CompleteCallback& onComplete) {
    LoadExcelHelper::Result result{std::move(failures)};
    engine::Debug::Log("PrasePreloadListAsync: " + std::to_string(engine::Time::realtimeSinceStartup() - startTime));
    if (!result.succeeded()) {
        std::string names;
        for (const auto& failure : result.failures) {
            if (!names.empty()) names += ", ";
            names += failure.sheetAssetName;
        }
        engine::Debug::LogError("PrasePreloadListAsync: " + std::to_string(result.failures.size()) +
                                " sheet(s) failed and were not filed: " + names);
    }
    if (onComplete) onComplete();
    return result;
}

// Worker: runs the step for one asset; a failure is logged as an unhandled error.
LoadExcelHelper::Result RunSingleAsset(const LoadExcelHelper::SheetStep& step, ExcelSheetManager* manager,
                                       bool present, const std::string& text, const std::string& name) {
    LoadExcelHelper::Result result;
    try {
        if (!present) throw std::invalid_argument("the sheet asset is absent");
        if (manager == nullptr) throw std::invalid_argument("no sheet manager");
        step(*manager, text, name);
    } catch (...) {
        const std::string message = engine::ExceptionMessage(std::current_exception());
        engine::Debug::LogError("PraseTextAssetAsync: unhandled error in sheet \"" + name + "\": " + message);
        result.failures.push_back({name, message});
    }
    return result;
}

}  // namespace

void LoadExcelHelper::Append(ExcelSheetManager& manager, std::string_view sheetContent,
                             const std::string& sheetAssetName) {
    manager.Append(sheetContent, sheetAssetName);
}

engine::Task<LoadExcelHelper::Result> LoadExcelHelper::PrasePreloadListAsync(ExcelSheetManager* manager,
                                                                             const ExcelSheetPreloadList* preloadList,
                                                                             int maximumTask,
                                                                             ProgressCallback onProgress,
                                                                             CompleteCallback onComplete) {
    if (manager == nullptr) throw std::invalid_argument("PrasePreloadListAsync: no sheet manager");
    const double startTime = engine::Time::realtimeSinceStartup();
    const engine::Ref<const ExcelSheetPreloadList> list(preloadList);
    auto load = std::make_shared<ParallelLoad>(*manager, StepOrAppend(sheetStep_),
                                               static_cast<std::size_t>(std::max(maximumTask, 1)),
                                               std::move(onProgress));

    // Named awaiters throughout: GCC 12 destroys temporaries of a co_await expression twice.
    engine::SwitchToMainThread toMainForTexts;
    co_await toMainForTexts;
    load->ReadTexts(list.get());

    engine::SwitchToThreadPool toWorkers;
    co_await toWorkers;
    AllParsesEnded allEnded(load);
    co_await allEnded;
    ReportProgress(load->onProgress(), 1.0f);

    engine::SwitchToMainThread toMainForCompletion;
    co_await toMainForCompletion;
    co_return FinishPreloadList(load->TakeFailures(), startTime, onComplete);
}

engine::Task<LoadExcelHelper::Result> LoadExcelHelper::PraseTextAssetAsync(ExcelSheetManager* manager,
                                                                           std::shared_ptr<const assets::TextAsset> sheetAsset,
                                                                           ProgressCallback onProgress,
                                                                           CompleteCallback onComplete) {
    (void)onProgress;
    const SheetStep step = StepOrAppend(sheetStep_);
    const bool present = sheetAsset != nullptr;
    const std::string name = present ? sheetAsset->name() : std::string();
    const std::string text = present ? sheetAsset->text() : std::string();
    sheetAsset.reset();

    engine::SwitchToThreadPool toWorker;
    co_await toWorker;
    Result result = RunSingleAsset(step, manager, present, text, name);

    engine::SwitchToMainThread toMain;
    co_await toMain;
    if (onComplete) onComplete();
    co_return result;
}

}  // namespace Project
