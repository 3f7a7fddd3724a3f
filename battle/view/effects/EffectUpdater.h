#pragma once

#include <cstddef>
#include <unordered_map>
#include <vector>

#include <glm/vec3.hpp>

#include "battle/view/effects/EffectManager.h"
#include "battle/view/effects/EffectModule.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "platform/core/TypeBuilder.h"

namespace Project::BattleModule {

// Moves and ages every playing world effect after every frame (LateUpdate): keeps followed
// parts on their masters, flies directional parts toward their targets, stretches lines,
// turns billboards, scales trails by the play speed, advances each effect's time, hard-stops
// effects past their lifetime and stops effects whose flight has arrived. One updater serves
// every effect manager of the process. Its effect set keeps insertion order and is sized for
// 1000 effects; its work lists are reused, so a pass allocates nothing per effect.
class EffectManager::EffectUpdater : public engine::Behaviour {
public:
    static constexpr std::size_t kInitialRoom = 1000;

    EffectUpdater();

    // The updater that exists now (enabled, on an active object); null when there is none.
    [[nodiscard]] static EffectUpdater* Existing();

    void Add(EffectModule* effect);
    void Remove(EffectModule* effect);
    [[nodiscard]] bool Contains(const EffectModule* effect) const;
    // Effects in the set (destroyed or inactive ones until the next pass drops them).
    [[nodiscard]] std::size_t count() const noexcept { return index_.size(); }

    void LateUpdate() override;

    void updateEffect(EffectModule& effect);
    void updateControllable(const EffectModule::Controllable& controllable);
    static void updateFollow(engine::Transform* target, const engine::Transform* master, const glm::vec3& offset);
    void updateDirectional(const EffectModule::Controllable& controllable);
    static void updateLinePositions(EffectModule& effect, const glm::vec3& destination);
    [[nodiscard]] static glm::vec3 getMasterPosition(const EffectModule& effect);
    [[nodiscard]] static glm::vec3 getTargetPosition(const EffectModule& effect);

    static void Reflect(engine::TypeBuilder<EffectUpdater>& type);

private:
    // The line step of a line effect; false when the effect must not advance this frame.
    bool updateLine(EffectModule& effect, const EffectModule::Controllable& first);
    // Drops destroyed and inactive effects (and removed slots), keeping the order.
    void Compact();

    std::vector<engine::Ref<EffectModule>> Effects;  // removed entries are empty until Compact
    std::unordered_map<const engine::ObjectLife*, std::size_t> index_;
    std::vector<engine::Ref<EffectModule>> _removes;
    std::vector<engine::Ref<EffectModule>> _closed;
};

}  // namespace Project::BattleModule
