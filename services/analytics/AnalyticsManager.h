#pragma once

#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/Singleton.h"
#include "foundation/log/ILog.h"
#include "platform/core/OrderedMap.h"
#include "platform/core/Ref.h"
#include "platform/core/TypeBuilder.h"

namespace Project {

// Collects named events with text values, packs them into packages of at most apiPackageMax
// bytes and writes each as one backend player event "Analytics": at most one package a
// second from the frame step, under a sliding window of writes, and the whole buffer at pause
// and quit. Nothing is sent before the limits are set (Initialize) or while nobody is signed
// in, so nothing queued is lost then. Main thread only.
class AnalyticsManager : public Singleton<AnalyticsManager> {
public:
    static constexpr std::string_view kTypeFullName = "Project.AnalyticsManager";
    static constexpr std::string_view kEventName = "Analytics";

    using Values = engine::OrderedMap<std::string, std::string>;

    struct ExecutionBuffer {
        std::string eventName;
        Values eventValues;
    };

    // Keeps the scene's run-environment component and sets the limits (1 s, 1 s, 100 slots,
    // 60, 8192 bytes); the window starts now.
    void Initialize(engine::Component* environment);
    void SetExecution(float executionCooldown, float executionInterval, int apiSafeDuration, int apiSafeThreshold, int apiPackageMax);
    // Adds "LatestCalls" (the window's count) and queues the event.
    void SendEvent(std::string eventName, Values eventValues);
    // One package now, counted in the window; the window's limit does not apply.
    void SendEventBufferOnceImmediately();
    [[nodiscard]] int GetEventBufferCount() const { return static_cast<int>(executionBuffers_.size()); }
    // Sends every queued package at once while a player is signed in.
    void Flush();

    void RegisterUninstall(const std::string&) {}
    void SetIsDebug(bool) {}
    void SetCustomerUserId(const std::string&) {}
    void SetCurrencyCode(const std::string&) {}

    // The window: counted writes of the last apiSafeDuration seconds (local wall clock).
    [[nodiscard]] int GetLatestServerCalls();
    void IncreaseServerCalls();
    [[nodiscard]] const std::deque<ExecutionBuffer>& executionBuffers() const noexcept { return executionBuffers_; }
    [[nodiscard]] const std::vector<int>& apiCalls() const noexcept { return apiCalls_; }
    [[nodiscard]] int apiPackageMax() const noexcept { return apiPackageMax_; }

    void Update() override;
    void OnApplicationPause(bool paused) override;

    static void Reflect(engine::TypeBuilder<AnalyticsManager>& type) { type.Name(std::string(kTypeFullName)); }

protected:
    void OnQuit() override;

private:
    // Builds and writes one package; false when none was written.
    bool SendOnePackage();
    void WritePackage(const Values& package);
    // Drops the slots older than the window so the current second is in it; its slot index.
    long SlideWindow();
    [[nodiscard]] long WindowIndex() const;
    [[nodiscard]] static bool PlayerSignedIn();

    std::deque<ExecutionBuffer> executionBuffers_;
    double executionTimeStamp_ = 0;
    float executionCooldown_ = 0;
    float executionInterval_ = 0;
    int apiSafeDuration_ = 0;
    int apiSafeThreshold_ = 0;
    int apiPackageMax_ = 0;
    std::vector<int> apiCalls_;
    double apiDurationStart_ = 0;  // local wall-clock seconds
    Values bufferTemp_;
    Values bufferPackage_;
    engine::Ref<engine::Component> environment_;
    std::shared_ptr<Morvant::Log::ILog> log_;
};

}  // namespace Project
