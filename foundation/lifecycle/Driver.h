#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "platform/core/TypeInfo.h"
#include "platform/core/Value.h"

namespace Morvant::LifeCycle {

// Forwards the engine's application-wide callbacks by method name to the class-wide methods of
// the driver type "Morvant.LifeCycle.HotfixDriver" through one persistent object
// "_MorvantDriver". One current driver at a time; main thread only.
class Driver {
public:
    enum class RunMode : std::int32_t { BuiltIn = 0, Hotfix = 1 };

    static constexpr std::string_view HOTFIX_DRIVER_NAME = "Morvant.LifeCycle.HotfixDriver";
    static constexpr std::string_view kObjectName = "_MorvantDriver";

    // The forwarding component on the driver's object.
    class DriverBehaviour : public engine::Behaviour {
    public:
        static constexpr std::string_view kTypeFullName = "Morvant.LifeCycle.Driver+DriverBehaviour";

        // BuiltIn mode: method name -> resolved method, or null when the lookup found none.
        std::unordered_map<std::string, const engine::MethodInfo*> methodCaches;

        void Update() override;
        void FixedUpdate() override;
        void OnApplicationPause(bool paused) override;
        void OnApplicationFocus(bool hasFocus) override;
        void OnApplicationQuit() override;

    private:
        friend class Driver;
        void Forward(std::string_view method, std::span<const engine::Value> arguments);
        std::weak_ptr<Driver> driver_;
    };

    // Hotfix mode: verifies and loads the module bytes through HotUpdateManager, then makes the
    // new driver. A module that is refused or cannot be loaded throws engine::ModuleLoadError
    // and leaves the current driver and module as they were.
    static void LaunchWithHotfix(std::span<const std::uint8_t> hotfixBytes, std::string hotfixClassName,
                                 std::string hotfixMethodName, std::vector<engine::Value> hotfixParams);
    // Hotfix mode over the module already in use (the login flow loaded and verified it);
    // throws engine::ModuleLoadError when none is loaded.
    static void LaunchWithLoadedHotfix(std::string hotfixClassName, std::string hotfixMethodName,
                                       std::vector<engine::Value> hotfixParams);
    // BuiltIn mode: makes the new driver and calls HotfixDriver::Dispose of the built-in driver
    // type once (nothing when the type or method is missing).
    static void LaunchWithBuiltIn(std::string hotfixClassName, std::string hotfixMethodName,
                                  std::vector<engine::Value> hotfixParams);
    // The current driver, or null; never creates one.
    [[nodiscard]] static std::shared_ptr<Driver> GetRunningDriver();

    [[nodiscard]] RunMode runMode() const noexcept { return runMode_; }
    void SetRunMode(RunMode mode) noexcept { runMode_ = mode; }
    [[nodiscard]] const std::string& hotfixClass() const noexcept { return hotfixClass_; }
    void SetHotfixClass(std::string name) { hotfixClass_ = std::move(name); }
    [[nodiscard]] const std::string& hotfixMethod() const noexcept { return hotfixMethod_; }
    void SetHotfixMethod(std::string name) { hotfixMethod_ = std::move(name); }
    [[nodiscard]] const std::vector<engine::Value>& hotfixParams() const noexcept { return hotfixParams_; }
    void SetHotfixParams(std::vector<engine::Value> params) { hotfixParams_ = std::move(params); }
    // BuiltIn mode: the built-in driver type (null when missing); null in Hotfix mode.
    [[nodiscard]] const engine::TypeInfo* hotfixDriverType() const noexcept { return hotfixDriverType_; }
    [[nodiscard]] const engine::Ref<DriverBehaviour>& behaviour() const noexcept { return behaviour_; }

private:
    static std::shared_ptr<Driver> Replace(RunMode mode, std::string hotfixClassName, std::string hotfixMethodName,
                           std::vector<engine::Value> hotfixParams);

    RunMode runMode_ = RunMode::BuiltIn;
    std::string hotfixClass_;
    std::string hotfixMethod_;
    std::vector<engine::Value> hotfixParams_;
    const engine::TypeInfo* hotfixDriverType_ = nullptr;
    engine::Ref<DriverBehaviour> behaviour_;

    inline static std::shared_ptr<Driver> current_;
};

}  // namespace Morvant::LifeCycle
