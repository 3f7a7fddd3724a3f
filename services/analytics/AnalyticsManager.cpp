#include "services/analytics/AnalyticsManager.h"

#include <algorithm>
#include <cmath>

#include "foundation/log/LogManager.h"
#include "platform/core/Debug.h"
#include "platform/core/Time.h"
#include "platform/core/WallClock.h"
#include "platform/sdk/BackendPlayerId.h"
#include "platform/sdk/backend/PlayFabClientAPI.h"
#include "platform/sdk/json/JsonSerializer.h"
#include "services/lifecycle/ApplicationLifeCycle.h"

namespace Project {

namespace {

// A character outside ASCII counts one byte.
std::size_t AsciiSize(const std::string& text) {
    std::size_t size = 0;
    for (const char c : text) size += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
    return size;
}

bool DebugLogs() {
    const auto lifeCycle = ApplicationLifeCycle::NativeInstance();
    return lifeCycle && lifeCycle->debug;
}

}  // namespace

void AnalyticsManager::Initialize(engine::Component* environment) {
    environment_ = environment;
    SetExecution(1, 1, 100, 60, 8192);
    apiDurationStart_ = std::floor(engine::WallClock::LocalSeconds());
}

void AnalyticsManager::SetExecution(float executionCooldown, float executionInterval, int apiSafeDuration, int apiSafeThreshold,
                                    int apiPackageMax) {
    executionCooldown_ = executionCooldown;
    executionInterval_ = executionInterval;
    apiSafeDuration_ = apiSafeDuration;
    apiSafeThreshold_ = apiSafeThreshold;
    apiPackageMax_ = apiPackageMax;
    apiCalls_.resize(static_cast<std::size_t>(std::max(0, apiSafeDuration)), 0);
}

void AnalyticsManager::SendEvent(std::string eventName, Values eventValues) {
    eventValues.set("LatestCalls", std::to_string(GetLatestServerCalls()));
    executionBuffers_.push_back({std::move(eventName), std::move(eventValues)});
}

bool AnalyticsManager::PlayerSignedIn() { return !sdk::BackendPlayerId::Get().empty(); }

bool AnalyticsManager::SendOnePackage() {
    // Without a size cap every event would read as oversized and be replaced for ever.
    if (apiPackageMax_ <= 0) return false;
    std::size_t sum = 0;
    int index = 0;
    while (!executionBuffers_.empty()) {
        const ExecutionBuffer& head = executionBuffers_.front();
        bufferTemp_.clear();
        const std::string suffix = "#" + std::to_string(index);
        bufferTemp_.set("EventName" + suffix, head.eventName);
        for (const auto& [key, value] : head.eventValues) bufferTemp_.set(key + suffix, value);
        std::size_t size = 0;
        for (const auto& [key, value] : bufferTemp_) size += AsciiSize(key) + AsciiSize(value);
        if (size > static_cast<std::size_t>(apiPackageMax_)) {
            if (!log_) log_ = Morvant::Log::LogManager::GetLogger<AnalyticsManager>();
            log_->Error("'" + head.eventName + "' (錯誤: 提交數據分析失敗，大小超過上限 " + std::to_string(size) + " > " +
                        std::to_string(apiPackageMax_) + ")");
            std::string name = head.eventName;
            executionBuffers_.pop_front();
            Values replacement;
            replacement.set("Error", "數據過大無法紀錄");
            SendEvent(std::move(name), std::move(replacement));
            break;
        }
        sum += size;
        if (sum > static_cast<std::size_t>(apiPackageMax_)) break;
        for (const auto& [key, value] : bufferTemp_) bufferPackage_.set(key, value);
        executionBuffers_.pop_front();
        ++index;
    }
    bufferTemp_.clear();
    const bool written = !bufferPackage_.empty();
    if (written) {
        bufferPackage_.set("BuffersLeft", std::to_string(executionBuffers_.size()));
        WritePackage(bufferPackage_);
    }
    bufferPackage_.clear();
    return written;
}

void AnalyticsManager::WritePackage(const Values& package) {
    playfab::WriteClientPlayerEventRequest request{std::string(kEventName), package};
    try {
        playfab::PlayFabClientAPI::WritePlayerEvent(
            request,
            [](const playfab::WriteEventResponse& answer) {
                if (DebugLogs())
                    engine::Debug::Log("Analytics Callback Success. Content: " +
                                       typedjson::JsonSerializer::Serialize(answer, playfab::PlayFabSettings::serializer()));
            },
            [](const playfab::PlayFabError& error) {
                if (DebugLogs()) engine::Debug::Log("Analytics Callback Error. Content: " + error.ErrorMessage);
            });
    } catch (const std::exception& e) {
        // Not signed in: the package is lost, as a failed write is.
        engine::Debug::LogError(std::string("Analytics package not written: ") + e.what());
    }
}

void AnalyticsManager::SendEventBufferOnceImmediately() {
    if (SendOnePackage()) IncreaseServerCalls();
    executionTimeStamp_ = engine::Time::time();
}

void AnalyticsManager::Flush() {
    if (!PlayerSignedIn()) return;
    while (!executionBuffers_.empty()) {
        const std::size_t before = executionBuffers_.size();
        (void)SendOnePackage();
        if (executionBuffers_.size() == before) break;
    }
}

long AnalyticsManager::WindowIndex() const {
    // Whole seconds, the fraction dropped.
    return static_cast<long>(engine::WallClock::LocalSeconds() - apiDurationStart_);
}

long AnalyticsManager::SlideWindow() {
    long index = WindowIndex();
    if (index >= 2L * apiSafeDuration_) {
        // Every slot would be dropped: the same as sliding one second at a time.
        std::fill(apiCalls_.begin(), apiCalls_.end(), 0);
        apiDurationStart_ += static_cast<double>(index - apiSafeDuration_ + 1);
        index = apiSafeDuration_ - 1;
    }
    while (index >= apiSafeDuration_) {
        apiCalls_.erase(apiCalls_.begin());
        apiCalls_.push_back(0);
        apiDurationStart_ += 1;
        --index;
    }
    return index;
}

int AnalyticsManager::GetLatestServerCalls() {
    if (apiCalls_.empty() || apiSafeDuration_ <= 0) return 0;
    (void)SlideWindow();
    int sum = 0;
    for (const int calls : apiCalls_) sum += calls;
    return sum;
}

void AnalyticsManager::IncreaseServerCalls() {
    if (apiCalls_.empty() || apiSafeDuration_ <= 0) return;
    const long index = SlideWindow();
    if (index < 0) return;
    ++apiCalls_[static_cast<std::size_t>(index)];
}

void AnalyticsManager::Update() {
    if (apiPackageMax_ <= 0 || !PlayerSignedIn()) return;
    const double now = engine::Time::time();
    if (now - executionTimeStamp_ < executionCooldown_ || now - executionTimeStamp_ < executionInterval_) return;
    if (GetLatestServerCalls() > apiSafeThreshold_) return;
    if (SendOnePackage()) IncreaseServerCalls();
    executionTimeStamp_ = now;
}

void AnalyticsManager::OnApplicationPause(bool paused) {
    if (paused) Flush();
}

void AnalyticsManager::OnQuit() {
    Singleton::OnQuit();
    Flush();
}

}  // namespace Project
