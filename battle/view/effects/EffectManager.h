#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "platform/core/Ref.h"
#include "platform/core/Task.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/ui/RectTransform.h"

namespace Project::BattleModule {

class EffectModule;

// The battle's effect player: plays effects from named templates and keeps their copies in two
// pool sets, world effects (under the world root, followed and aged by the shared effect
// updater) and UI effects (under the UI root at the screen point of a world position, not
// updated per frame). It also holds the global effect speed. Main thread only.
class EffectManager {
public:
    class EffectPoolManager;
    class EffectUpdater;

    // The roots the manager places its copies under.
    struct EnvironmentData {
        engine::Ref<engine::Transform> effectWorldRootTransform;
        engine::Ref<ui::RectTransform> effectUIRootTransform;
    };

    EffectManager();
    ~EffectManager();
    EffectManager(const EffectManager&) = delete;
    EffectManager& operator=(const EffectManager&) = delete;

    // Installs the roots; copies move to a root that changed, keeping their world placement.
    EffectManager& Inject(const EnvironmentData& environmentData);

    // Registers a template under a new name (nothing for a null template or a known name).
    void AddWorldEffectTemplate(const std::string& name, EffectModule* effectTemplate);
    // The same in the UI set, for templates whose root is a UI rectangle.
    void AddUIEffectTemplate(const std::string& name, EffectModule* effectTemplate);
    void PrewarmWorldEffectPool(const std::string& name, int count, int max);
    void PrewarmUIEffectPool(const std::string& name, int count, int max);
    // Copies are made 20 at a time with 100 ms pauses between batches.
    engine::Task<void> PrewarmWorldEffectPoolAsync(const std::string& name, int count, int max);
    // The world template names in registration order.
    [[nodiscard]] std::vector<std::string> GetAllWroldEffectTemplateKeys() const;
    // Forgets templates and destroys their copies, playing ones included, in both sets.
    void RemoveEffectTemplate(const std::string& name);
    void RemoveEffectTemplate(const std::vector<std::string>& names);
    // Destroys every copy of both sets and forgets every template; no stop is reported.
    void DisposeAllEffects();

    // Play world effects: a template (registered under its object's name when that name is
    // new) or a registered name, following transforms or between fixed points. Null for a
    // missing template or an unregistered name.
    EffectModule* PlayWorldEffect(EffectModule* effectTemplate, engine::Transform* master, engine::Transform* target,
                                  const glm::vec3& offset, render::Camera* lookingCamera);
    EffectModule* PlayWorldEffect(const std::string& effectName, engine::Transform* master, engine::Transform* target,
                                  const glm::vec3& offset, render::Camera* lookingCamera);
    EffectModule* PlayWorldEffect(EffectModule* effectTemplate, const glm::vec3& masterPosition,
                                  const glm::vec3& targetPosition, const glm::vec3& offset, render::Camera* lookingCamera);
    EffectModule* PlayWorldEffect(const std::string& effectName, engine::Transform* master, engine::Transform* target,
                                  render::Camera* lookingCamera);
    // A UI effect at the UI point showing a world position (at the world position itself when
    // a camera is missing).
    EffectModule* PlayUIEffect(const std::string& effectName, const glm::vec3& worldPosition, render::Camera* worldCamera,
                               render::Camera* worldUICamera);
    // The playing copy with that hash code (its instance id), world set first; null when none.
    [[nodiscard]] EffectModule* GetEffectInUsing(int32_t effectHash) const;

    // Takes back every playing world effect, then every playing UI effect, without a stop.
    void ClearWorldEffect();
    // Hard-stops every playing UI effect.
    void ClearUIEffect();
    void SetGlobalSpeed(float speed);
    [[nodiscard]] float globalSpeed() const noexcept { return globalSpeed_; }

    // The one updater of the process, made on first need on a persistent object named
    // "EffectManager.EffectUpdater".
    EffectUpdater* effectUpdater();
    [[nodiscard]] EffectPoolManager& worldEffectPool() const noexcept { return *worldEffectPool_; }
    [[nodiscard]] EffectPoolManager& uiEffectPool() const noexcept { return *uiEffectPool_; }
    [[nodiscard]] engine::Transform* currentWorldEffectRootTransform() const { return currentWorldEffectRootTransform_.get(); }
    [[nodiscard]] ui::RectTransform* currentUIEffectRootTransform() const { return currentUIEffectRootTransform_.get(); }
    [[nodiscard]] ui::RectTransform* effectUICanvasTransform() const { return effectUICanvasTransform_.get(); }
    [[nodiscard]] const EnvironmentData& effectEnvironmentData() const noexcept { return effectEnvironmentData_; }

private:
    EffectModule* playWorldEffect(const std::string& effectName, engine::Transform* master, const glm::vec3& masterPosition,
                                  engine::Transform* target, const glm::vec3& targetPosition, const glm::vec3& offset,
                                  render::Camera* lookingCamera);
    static void setEffect(EffectModule& effect, engine::Transform* master, const glm::vec3& fromPosition,
                          engine::Transform* target, const glm::vec3& destPosition, const glm::vec3& offset);
    static void setUIEffect(EffectModule& effect, const glm::vec3& position, render::Camera* worldCamera,
                            render::Camera* worldUICamera);
    // Registers the template under its object's name; the name, or "" without a template.
    std::string RegisterByName(EffectModule* effectTemplate);

    std::shared_ptr<EffectPoolManager> worldEffectPool_;
    std::shared_ptr<EffectPoolManager> uiEffectPool_;
    engine::Ref<engine::Transform> currentWorldEffectRootTransform_;
    engine::Ref<ui::RectTransform> currentUIEffectRootTransform_;
    engine::Ref<ui::RectTransform> effectUICanvasTransform_;
    EnvironmentData effectEnvironmentData_;
    float globalSpeed_ = 1.0f;
    engine::Ref<EffectUpdater> _effectUpdater;
};

}  // namespace Project::BattleModule
