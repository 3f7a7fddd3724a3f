#pragma once

#include "battle/core/BuffComponents.h"
#include "battle/core/FighterComponents.h"
#include "battle/core/RequestComponents.h"
#include "battle/core/SpecialBuffComponents.h"
#include "battle/tasks/BaseAction.h"
#include "battle/tasks/BattleTask.h"
#include "battle/tasks/skills/SkillContext.h"

namespace Project::BattleModule::BehaviourTasks {

// Base of the hand-written skill scripts: a bound action task that caches the pools of the
// shared blocks (and Extra) and hands the blocks their context.
template <class... Extra>
class SkillScript : public BattleTask<BaseAction, BuffDataHeader, BuffMarkData, SwitchOnceMotion, AttackInterval,
                                      TracingFighter, Extra...> {
protected:
    // Only while bound.
    [[nodiscard]] SkillContext Context() const {
        return SkillContext{this->ecs(),
                            this->shared(),
                            this->entity,
                            this->template pool<BuffDataHeader>(),
                            this->template pool<BuffMarkData>(),
                            this->template pool<SwitchOnceMotion>(),
                            this->template pool<AttackInterval>(),
                            this->template pool<TracingFighter>()};
    }
    // The SkinReference on the tree's scene object, or null.
    [[nodiscard]] SkinReference* TreeSkinReference() const { return SkillBlocks::SkinReferenceOf(*this); }
};

}  // namespace Project::BattleModule::BehaviourTasks
