#include "foundation/lifecycle/Driver.h"

#include "foundation/hotfix/HotUpdateManager.h"
#include "foundation/hotfix/HotfixBoundary.h"
#include "foundation/hotfix/HotfixHelper.h"
#include "foundation/hotfix/ReflectedCall.h"
#include "platform/core/GameObject.h"
#include "platform/module/ModuleLoadError.h"
#include "platform/core/TypeRegistry.h"

namespace Morvant::LifeCycle {

using Project::HotfixBoundary;

void Driver::DriverBehaviour::Update() { Forward(HotfixBoundary::kOnFrame, {}); }
void Driver::DriverBehaviour::FixedUpdate() { Forward(HotfixBoundary::kOnFixedStep, {}); }
void Driver::DriverBehaviour::OnApplicationPause(bool paused) {
    const engine::Value arguments[] = {engine::Value(paused)};
    Forward(HotfixBoundary::kOnPause, arguments);
}
void Driver::DriverBehaviour::OnApplicationFocus(bool hasFocus) {
    const engine::Value arguments[] = {engine::Value(hasFocus)};
    Forward(HotfixBoundary::kOnFocus, arguments);
}
void Driver::DriverBehaviour::OnApplicationQuit() { Forward(HotfixBoundary::kOnQuit, {}); }

void Driver::DriverBehaviour::Forward(std::string_view method, std::span<const engine::Value> arguments) {
    // A replaced driver's object lives until the frame ends; it forwards nothing meanwhile.
    const std::shared_ptr<Driver> driver = driver_.lock();
    if (!driver || driver != current_) return;
    if (driver->runMode_ != RunMode::BuiltIn) {
        Project::HotfixHelper::Invoke(HOTFIX_DRIVER_NAME, method, {}, arguments);
        return;
    }
    auto cached = methodCaches.find(std::string(method));
    if (cached == methodCaches.end()) {
        const engine::TypeInfo* type = driver->hotfixDriverType_;
        cached = methodCaches.emplace(std::string(method), type ? type->FindMethod(method) : nullptr).first;
    }
    if (cached->second && driver->hotfixDriverType_)
        Project::ReflectedCall::Invoke(*driver->hotfixDriverType_, *cached->second, {}, arguments);
}

std::shared_ptr<Driver> Driver::Replace(RunMode mode, std::string hotfixClassName, std::string hotfixMethodName,
                        std::vector<engine::Value> hotfixParams) {
    if (current_) {
        if (DriverBehaviour* old = current_->behaviour_.get()) engine::Object::Destroy(old->gameObject());
        current_ = nullptr;
    }
    current_ = std::make_shared<Driver>();
    engine::GameObject* holder = engine::GameObject::Create(std::string(kObjectName));
    engine::Object::DontDestroyOnLoad(holder);
    DriverBehaviour* behaviour = holder->AddComponent<DriverBehaviour>();
    behaviour->driver_ = current_;
    current_->behaviour_ = behaviour;
    current_->runMode_ = mode;
    current_->hotfixClass_ = std::move(hotfixClassName);
    current_->hotfixMethod_ = std::move(hotfixMethodName);
    current_->hotfixParams_ = std::move(hotfixParams);
    return current_;
}

void Driver::LaunchWithHotfix(std::span<const std::uint8_t> hotfixBytes, std::string hotfixClassName,
                              std::string hotfixMethodName, std::vector<engine::Value> hotfixParams) {
    // Load first: a refused module must not cost the running driver.
    Project::HotUpdateManager::Instance()->LoadHotfixAssembly(hotfixBytes);
    Replace(RunMode::Hotfix, std::move(hotfixClassName), std::move(hotfixMethodName), std::move(hotfixParams));
}

void Driver::LaunchWithLoadedHotfix(std::string hotfixClassName, std::string hotfixMethodName,
                                    std::vector<engine::Value> hotfixParams) {
    if (!Project::HotUpdateManager::IsHotfixReady()) throw engine::ModuleLoadError("no hot-update module is loaded");
    Replace(RunMode::Hotfix, std::move(hotfixClassName), std::move(hotfixMethodName), std::move(hotfixParams));
}

void Driver::LaunchWithBuiltIn(std::string hotfixClassName, std::string hotfixMethodName,
                               std::vector<engine::Value> hotfixParams) {
    const std::shared_ptr<Driver> driver =
        Replace(RunMode::BuiltIn, std::move(hotfixClassName), std::move(hotfixMethodName), std::move(hotfixParams));
    driver->hotfixDriverType_ = engine::TypeRegistry::BuiltIn().Find(HOTFIX_DRIVER_NAME);
    if (!driver->hotfixDriverType_) return;
    if (const engine::MethodInfo* dispose = driver->hotfixDriverType_->FindMethod(HotfixBoundary::kDispose))
        Project::ReflectedCall::Invoke(*driver->hotfixDriverType_, *dispose, {}, {});
}

std::shared_ptr<Driver> Driver::GetRunningDriver() { return current_; }

}  // namespace Morvant::LifeCycle
