#include "login/Environment.h"

#include "foundation/hotfix/HotUpdateManager.h"

namespace Project {

void Environment::Launch(std::span<const std::uint8_t> hotfix) {
    if (mode != Morvant::LifeCycle::Driver::RunMode::Hotfix || HotUpdateManager::IsHotfixReady()) return;
    HotUpdateManager::Instance()->LoadHotfixAssembly(hotfix);
}

void Environment::Reflect(engine::TypeBuilder<Environment>& type) {
    type.Name(std::string(kTypeFullName));
    type.Property("mode", engine::FieldCodec<std::int32_t>::TypeOf(),
                  [](const Environment& e) { return engine::Value(static_cast<std::int32_t>(e.mode)); },
                  [](Environment& e, const engine::Value& v) { e.mode = static_cast<Morvant::LifeCycle::Driver::RunMode>(v.IsInt() ? v.AsInt() : 0); });
    type.Property("endpoint", engine::FieldCodec<std::int32_t>::TypeOf(),
                  [](const Environment& e) { return engine::Value(static_cast<std::int32_t>(e.endpoint)); },
                  [](Environment& e, const engine::Value& v) { e.endpoint = static_cast<LoginBehavior::Endpoint>(v.IsInt() ? v.AsInt() : 0); });
    type.Property("env", engine::FieldCodec<std::int32_t>::TypeOf(),
                  [](const Environment& e) { return engine::Value(static_cast<std::int32_t>(e.env)); },
                  [](Environment& e, const engine::Value& v) { e.env = static_cast<LoginBehavior::Environment>(v.IsInt() ? v.AsInt() : 0); });
}

}  // namespace Project
