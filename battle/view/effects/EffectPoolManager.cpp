/*
 * Keeps copies of effect templates for reuse, so that an idle copy can be handed out instead of a
 * new one. A copy moves from its name's stack into usings and usingLookups in requireEffect, and
 * back in release, which it reaches through the callback made by ReleaseCallback. Prewarming fills
 * the stacks ahead of demand. The two playing collections change together, and release takes a
 * copy out of them before stacking it, so it is not idle and playing at once.
 */
#include "battle/view/effects/EffectPoolManager.h"

#include <algorithm>

#include "battle/view/effects/EffectUpdater.h"
#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "platform/core/Wait.h"

namespace Project::BattleModule {
namespace {

constexpr double kPrewarmPauseSeconds = 0.1;

// The limit counts idle copies, not playing ones: count 10, max 512 and 508 idle gives 4, while
// 600 idle gives max(0, -88), so 0.
int ToMake(int count, int max, std::size_t idle) {
    return std::min(count, std::max(0, max - static_cast<int>(idle)));
}

}  // namespace

bool EffectManager::EffectPoolManager::AddTemplate(const std::string& name, EffectModule* effectTemplate) {
    if (!effectTemplate || templates.contains(name)) return false;
    templates.set(name, engine::Ref<EffectModule>(effectTemplate));
    // The empty stack is made along with the template because prewarming and release only look a
    // stack up and do not create one.
    pools.set(name, {});
    return true;
}

EffectModule* EffectManager::EffectPoolManager::MakeCopy(EffectModule& effectTemplate, engine::Transform* root) const {
    engine::GameObject* copy = engine::Object::Instantiate(*effectTemplate.gameObject(), root);
    return copy ? copy->GetComponent<EffectModule>() : nullptr;
}

bool EffectManager::EffectPoolManager::PrewarmSources(const std::string& name, std::vector<engine::Ref<EffectModule>>*& stack,
                                                      EffectModule*& effectTemplate) const {
    // The cast gives the caller a writable stack out of a const method. The pointer must not be
    // used once the name has left pools.
    stack = const_cast<EffectPoolManager*>(this)->pools.get(name);
    if (!stack) {
        engine::Debug::LogWarning("Failed on prewarm effect(" + name + ") pool: Pool not exist.");
        return false;
    }
    const engine::Ref<EffectModule>* found = templates.get(name);
    effectTemplate = found ? found->get() : nullptr;
    if (!effectTemplate) {
        engine::Debug::LogWarning("Failed on prewarm effect(" + name + ") pool: Template not exist.");
        return false;
    }
    return true;
}

void EffectManager::EffectPoolManager::PrewarmPool(const std::string& name, int count, int max, engine::Transform* root) {
    if (count <= 0) return;
    std::vector<engine::Ref<EffectModule>>* stack = nullptr;
    EffectModule* effectTemplate = nullptr;
    if (!PrewarmSources(name, stack, effectTemplate)) return;
    const int n = ToMake(count, max, stack->size());
    for (int i = 0; i < n; ++i) {
        EffectModule* copy = MakeCopy(*effectTemplate, root);
        if (!copy) continue;
        // An idle copy gets no stop callback; requireEffect initializes it again with the real one
        // when it is handed out.
        copy->InitializeControlData(name, nullptr, false);
        stack->emplace_back(copy);
    }
}

engine::Task<void> EffectManager::EffectPoolManager::PrewarmPoolAsync(std::string name, int count, int max,
                                                                      engine::Transform* root, int batchCount) {
    if (count <= 0) co_return;
    std::vector<engine::Ref<EffectModule>>* stack = nullptr;
    EffectModule* found = nullptr;
    if (!PrewarmSources(name, stack, found)) co_return;
    const std::weak_ptr<EffectPoolManager> weak = weak_from_this();
    // The template and the root may be destroyed during a pause, which a raw pointer would not
    // show. A lost template ends the loop.
    const engine::Ref<EffectModule> effectTemplate(found);
    const engine::Ref<engine::Transform> under(root);
    // The number is fixed before the first pause, so copies taken or returned later do not change
    // it.
    const int n = ToMake(count, max, stack->size());
    for (int i = 1; i <= n; ++i) {
        const auto self = weak.lock();
        // Stacks are looked up again after every pause: the name may have been removed.
        stack = self ? self->pools.get(name) : nullptr;
        if (!stack || !effectTemplate) co_return;
        if (EffectModule* copy = MakeCopy(*effectTemplate, under.get())) {
            copy->InitializeControlData(name, nullptr, false);
            stack->emplace_back(copy);
        }
        // With batchCount 4 and n 10 this pauses after copies 4 and 8; a batchCount of zero or
        // less makes all copies without a pause.
        if (batchCount > 0 && i % batchCount == 0) co_await engine::WaitForSecondsRealtime(kPrewarmPauseSeconds);
    }
}

EffectModule::StopCallback EffectManager::EffectPoolManager::ReleaseCallback() {
    return [weak = weak_from_this()](EffectModule* effect) {
        if (const auto self = weak.lock()) self->release(effect);
    };
}

EffectModule* EffectManager::EffectPoolManager::requireEffect(const std::string& effectName, engine::Transform* rootTransform) {
    EffectModule* copy = nullptr;
    if (auto* stack = pools.get(effectName)) {
        // The copy stacked last is taken first. Its parent is not changed here: rootTransform
        // matters only when a new copy is made below.
        while (!copy && !stack->empty()) {
            copy = stack->back().get();  // a destroyed copy is skipped
            stack->pop_back();
        }
    }
    if (!copy) {
        const engine::Ref<EffectModule>* found = templates.get(effectName);
        if (found && *found) copy = MakeCopy(**found, rootTransform);
    }
    if (!copy) {
        engine::Debug::LogWarning("Failed on get effect: no " + effectName + " pool exists");
        return nullptr;
    }
    copy->InitializeControlData(effectName, ReleaseCallback(), false);
    usings.set(engine::Ref<EffectModule>(copy), true);
    usingLookups[copy->GetInstanceID()] = copy;
    return copy;
}

void EffectManager::EffectPoolManager::ForgetPlaying(EffectModule* effect) {
    // Existing() is null when no updater can be found, and then there is nothing to unregister
    // from.
    if (EffectUpdater* updater = EffectUpdater::Existing()) updater->Remove(effect);
    usings.erase(engine::Ref<EffectModule>(effect));
    usingLookups.erase(effect->GetInstanceID());
}

void EffectManager::EffectPoolManager::release(EffectModule* effect) {
    // A copy that is not playing here (already taken back) must not be stacked twice.
    if (!effect || !usings.contains(engine::Ref<EffectModule>(effect))) return;
    // The copy leaves the playing set before Reset, so a second release arriving during Reset
    // would end at the check above.
    ForgetPlaying(effect);
    effect->Reset();
    effect->gameObject()->SetActive(false);
    if (auto* stack = pools.get(effect->effectId)) stack->emplace_back(effect);
}

void EffectManager::EffectPoolManager::dispose() {
    for (EffectModule* effect : Playing()) {
        if (EffectUpdater* updater = EffectUpdater::Existing()) updater->Remove(effect);
        engine::Object::Destroy(effect->gameObject());
    }
    usings.clear();
    usingLookups.clear();
    for (auto& [name, stack] : pools)
        for (const auto& ref : stack)
            if (EffectModule* copy = ref.get()) engine::Object::Destroy(copy->gameObject());
    pools.clear();
    templates.clear();
}

std::vector<std::string> EffectManager::EffectPoolManager::GetAllTemplateKeys() const {
    std::vector<std::string> keys;
    keys.reserve(templates.size());
    for (const auto& [name, effectTemplate] : templates) keys.push_back(name);
    return keys;
}

bool EffectManager::EffectPoolManager::tryRemoveEffectTemplate(const std::string& name) {
    if (!pools.contains(name)) return false;
    // Playing() returns a separate list, which is needed because release erases from usings during
    // the walk. The name's stack still exists here, so copies released onto it are destroyed by
    // the next loop.
    for (EffectModule* effect : Playing())
        if (effect->gameObject()->name() == name) release(effect);
    if (auto* stack = pools.get(name))
        for (const auto& ref : *stack)
            if (EffectModule* copy = ref.get()) engine::Object::Destroy(copy->gameObject());
    pools.erase(name);
    templates.erase(name);
    return true;
}

std::vector<EffectModule*> EffectManager::EffectPoolManager::Playing() const {
    std::vector<EffectModule*> out;
    out.reserve(usings.size());
    // Effects destroyed elsewhere are left out, so the result can be shorter than usings.
    for (const auto& [ref, playing] : usings)
        if (EffectModule* effect = ref.get()) out.push_back(effect);
    return out;
}

}  // namespace Project::BattleModule
