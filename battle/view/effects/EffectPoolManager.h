#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "battle/view/effects/EffectManager.h"
#include "battle/view/effects/EffectModule.h"
#include "platform/core/OrderedMap.h"
#include "platform/core/Ref.h"
#include "platform/core/Task.h"

namespace Project::BattleModule {

// One pool set of the effect manager: templates and stacks of idle copies by name, the
// playing copies, and a lookup of playing copies by hash code (instance id). A name's template
// and stack are made and removed together; a copy handed out is playing until taken back.
// The stop callback it gives copies holds the set weakly. Made with std::make_shared.
class EffectManager::EffectPoolManager : public std::enable_shared_from_this<EffectPoolManager> {
public:
    static constexpr int kDefaultMax = 512;

    explicit EffectPoolManager(EffectManager* manager) : effectManager(manager) {}

    EffectManager* effectManager;
    engine::OrderedMap<std::string, engine::Ref<EffectModule>> templates;
    engine::OrderedMap<std::string, std::vector<engine::Ref<EffectModule>>> pools;  // top last
    engine::OrderedMap<engine::Ref<EffectModule>, bool> usings;
    std::unordered_map<int32_t, engine::Ref<EffectModule>> usingLookups;

    // Registers a template and an empty stack under a new name; false when the name is known.
    bool AddTemplate(const std::string& name, EffectModule* effectTemplate);
    // Adds min(count, max(0, max - idle copies)) idle copies under `root`.
    void PrewarmPool(const std::string& name, int count, int max, engine::Transform* root);
    void PrewarmPool(const std::string& name, int count, engine::Transform* root) { PrewarmPool(name, count, kDefaultMax, root); }
    // The same one copy at a time, pausing 100 ms of real time after every `batchCount`
    // copies; it stops early when the name is removed meanwhile.
    // (The name is taken by value: the task outlives the call.)
    engine::Task<void> PrewarmPoolAsync(std::string name, int count, int max, engine::Transform* root, int batchCount);
    // An idle copy of the name, or a new one under `root`, readied and playing; null (with a
    // warning) when the name has neither.
    EffectModule* requireEffect(const std::string& effectName, engine::Transform* rootTransform);
    // Takes a playing copy back onto its name's stack (the copies' stop callback).
    void release(EffectModule* effect);
    // Destroys every copy and forgets everything; no stop is reported.
    void dispose();
    [[nodiscard]] std::vector<std::string> GetAllTemplateKeys() const;
    // Takes back the name's playing copies, destroys its stacked ones and forgets the name;
    // false when the set has no such name.
    bool tryRemoveEffectTemplate(const std::string& name);
    // The playing copies, in the order they were handed out.
    [[nodiscard]] std::vector<EffectModule*> Playing() const;

private:
    [[nodiscard]] EffectModule* MakeCopy(EffectModule& effectTemplate, engine::Transform* root) const;
    [[nodiscard]] EffectModule::StopCallback ReleaseCallback();
    // A name's stack and template, with the warnings of a prewarm when either is missing.
    bool PrewarmSources(const std::string& name, std::vector<engine::Ref<EffectModule>>*& stack,
                        EffectModule*& effectTemplate) const;
    void ForgetPlaying(EffectModule* effect);
};

}  // namespace Project::BattleModule
