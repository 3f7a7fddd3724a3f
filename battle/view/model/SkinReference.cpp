#include "battle/view/model/SkinReference.h"

#include "platform/core/TypeRegistry.h"

namespace Project::BattleModule {

const engine::OrderedMap<std::string, SkinReference::Setting>& SkinReference::settingsRuntime() {
    if (!_settingsRuntime) {
        _settingsRuntime.emplace();
        for (const Setting& setting : settings) _settingsRuntime->try_add(setting.skinId, setting);
    }
    return *_settingsRuntime;
}

bool SkinReference::TryGet(std::string_view skinId, const engine::GameObject* source, engine::GameObject*& reference) {
    reference = nullptr;
    const Setting* setting = settingsRuntime().get(std::string(skinId));
    if (!setting || !source) return false;
    for (std::size_t i = 0; i < setting->source.size(); ++i) {
        if (setting->source[i].get() != source || i >= setting->reference.size()) continue;
        if (engine::GameObject* replacement = setting->reference[i].get()) {
            reference = replacement;
            return true;
        }
    }
    return false;
}

void SkinReference::Setting::Reflect(engine::TypeBuilder<Setting>& type) {
    type.Name("Project.BattleModule.SkinReference+Setting");
    type.Field("skinId", &Setting::skinId);
    type.Field("source", &Setting::source);
    type.Field("reference", &Setting::reference);
}

void SkinReference::Reflect(engine::TypeBuilder<SkinReference>& type) {
    type.Name("Project.BattleModule.SkinReference");
    type.Field("settings", &SkinReference::settings);
}

}  // namespace Project::BattleModule
