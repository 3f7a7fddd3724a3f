#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/assets/TextAsset.h"
#include "platform/core/Task.h"

namespace Project {

class ExcelSheetManager;
class ExcelSheetPreloadList;

// Loads sheet assets into an ExcelSheetManager: the texts are read on the main thread, parsed
// and filed on worker threads. The manager must outlive the loads.
class LoadExcelHelper {
public:
    using ProgressCallback = std::function<void(float progress)>;
    using CompleteCallback = std::function<void()>;
    // The step a parse task runs for one sheet; Append unless replaced.
    using SheetStep = std::function<void(ExcelSheetManager& manager, std::string_view sheetContent,
                                         const std::string& sheetAssetName)>;

    struct Failure {
        std::string sheetAssetName;
        std::string message;
    };
    // What a load ended with: the sheets that failed (not filed), in the order they failed.
    struct Result {
        std::vector<Failure> failures;
        [[nodiscard]] bool succeeded() const noexcept { return failures.empty(); }
    };

    // Loads every asset of the list (first asset of a name wins, absent entries are skipped)
    // with at most `maximumTask` parses outstanding (at least one). onProgress(finished / list
    // length) runs on a worker each time the cap is reached, then onProgress(1) once all have
    // ended: one call at a time, in order, and never under the loader's lock, so a slow callback
    // does not hold up the parses; onComplete runs on the main thread. A failed sheet is logged as an error naming
    // the asset, listed in the result, and the others go on. The caller regains control at
    // the first switch of thread.
    engine::Task<Result> PrasePreloadListAsync(ExcelSheetManager* manager, const ExcelSheetPreloadList* preloadList,
                                               int maximumTask, ProgressCallback onProgress = {},
                                               CompleteCallback onComplete = {});

    // Loads one asset on a worker; onComplete runs on the main thread once it is filed, and
    // also after a failure (an absent asset, a parse or receiver error), which is logged as an
    // unhandled error and listed in the result. onProgress is never called.
    engine::Task<Result> PraseTextAssetAsync(ExcelSheetManager* manager, std::shared_ptr<const assets::TextAsset> sheetAsset,
                                             ProgressCallback onProgress = {}, CompleteCallback onComplete = {});

    // The worker-side step: skips an empty text, else parses it into a new sheet and files it
    // through manager.onPraseComplete. Parse and receiver errors reach the caller.
    static void Append(ExcelSheetManager& manager, std::string_view sheetContent, const std::string& sheetAssetName);

    // Replaces the per-sheet step of loads started afterwards (instrumentation); an empty
    // step restores Append.
    void SetSheetStep(SheetStep step) { sheetStep_ = std::move(step); }

private:
    SheetStep sheetStep_;
};

}  // namespace Project
