// The scheduler's schedules as the schedule store keeps them: loaded after the data set's
// sign-in, saved from the edit view.
#include <chrono>
#include <memory>
#include <string>

#include "platform/core/Debug.h"
#include "tools/TaskRuntime.h"
#include "tools/TaskScheduleStore.h"

namespace {

using namespace std::chrono_literals;

// A data set whose sign-in or load failed is tried again after this long.
constexpr auto kLoadRetry = 60s;

}  // namespace

engine::Routine TaskRuntime::loadSchedules(int32_t dataSet) {
    Data& data = DataSet(dataSet);
    data.loadingSchedulesFlag = true;
    auto signedIn = std::make_shared<bool>(false);
    const engine::RoutineHandle handle = engine::Routines::Start(*this, ensureSignedIn(dataSet, signedIn));
    co_await handle;
    data.loadingSchedulesFlag = false;
    Schedules schedules;
    std::string error;
    if (!*signedIn || !TaskScheduleStore::Load(dataSet, schedules, error)) {
        if (!error.empty()) engine::Debug::LogError(error);
        loadRetryAt_ = Now() + kLoadRetry;
        co_return;
    }
    data.schedules = std::move(schedules);
}

engine::Routine TaskRuntime::saveSchedules(int32_t dataSet, Schedules schedules) {
    editDataUploadFlag = true;
    auto signedIn = std::make_shared<bool>(false);
    const engine::RoutineHandle handle = engine::Routines::Start(*this, ensureSignedIn(dataSet, signedIn));
    co_await handle;
    std::string error;
    if (*signedIn && TaskScheduleStore::Save(dataSet, schedules, error)) {
        DataSet(dataSet).schedules = std::move(schedules);
    } else if (!error.empty()) {
        engine::Debug::LogError(error);
    }
    editDataUploadFlag = false;
}
