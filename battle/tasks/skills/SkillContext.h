#pragma once

#include <glm/vec3.hpp>

#include "battle/core/BattleEnums.h"
#include "battle/core/BuffComponents.h"
#include "battle/core/FighterComponents.h"
#include "battle/core/RequestComponents.h"
#include "battle/core/SharedFighter.h"
#include "battle/core/SpecialBuffComponents.h"
#include "platform/core/Ref.h"
#include "platform/ecs/Pool.h"

namespace bt {
class Task;
}  // namespace bt

namespace ecs {
class World;
}  // namespace ecs

namespace Project::BattleModule {
class EffectModule;
class SharedData;
class SkinReference;
}  // namespace Project::BattleModule

namespace Project::BattleModule::BehaviourTasks {

// What the skill scripts' shared blocks read and write: the bound battle, the own fighter and
// the pools of the blocks. Made by a bound script for one update.
struct SkillContext {
    ecs::World& world;
    SharedData& shared;
    int entity;
    ecs::Pool<BuffDataHeader>& headers;
    ecs::Pool<BuffMarkData>& markData;
    ecs::Pool<SwitchOnceMotion>& motions;
    ecs::Pool<AttackInterval>& intervals;
    ecs::Pool<TracingFighter>& tracing;

    [[nodiscard]] float now() const;
    [[nodiscard]] bool IsFighter(int id) const;
    [[nodiscard]] bool IsCharacter(int id) const;
};

// The blocks every skill script that has them shares.
namespace SkillBlocks {

// A live fighter carrying a mark that shares a bit with markValue (0 never matches).
bool HasMark(const SkillContext& c, int fighter, int markValue);
// The own attack interval has run out; a fighter without one reads as ready unless required.
bool IntervalDone(const SkillContext& c, bool required);
// A pending one-shot motion, else the view's motion, is Idle or Move.
bool IdleOrMove(const SkillContext& c);
// A live fighter without abnormal marks, its interval run out, idle or moving.
bool Ready(const SkillContext& c, int abnormalMarkValue, bool intervalRequired);
// A live character without ignored marks, on the other side.
bool ValidTarget(const SkillContext& c, int t, int ignoreMarkValue);
bool InRange(const SkillContext& c, int t, float distance);
bool OutRange(const SkillContext& c, int t, float distance);
// The taunt override on the search variable (see BehaviourHelper::SearchRidicule).
bool Taunt(const SkillContext& c, int ridiculeMarkValue, const SharedFighter& ridiculeSourcer,
           const SharedFighter& search);
// The nearest opponent becomes the only member when one is found; else the variable stays.
void Nearest(const SkillContext& c, const SharedFighter& search);
// Leaves only one member, drawn uniformly from the set's order; nothing when empty.
void KeepOneRandom(FighterSet& set);
// One random opponent of all position cells (the variable emptied first).
void RandomOpponent(const SkillContext& c, const SharedFighter& search);
// to takes from's members.
void CopyMembers(const SharedFighter& from, const SharedFighter& to);
// Faces and turns the own view toward t's ground point and orders the motion; t's position
// goes to position when given. False, with nothing written, when t has no transform.
bool StrikeAt(const SkillContext& c, int t, CharacterMotion motion, glm::vec3* position = nullptr);
// Orders the walk toward t with path finding and the move motion.
void Trace(const SkillContext& c, int t);
// The skill is due: not silenced and the counter reached the threshold.
template <class N>
bool SkillDue(const SkillContext& c, int silenceMarkValue, N attackCount, N triggerNumber) {
    return !HasMark(c, c.entity, silenceMarkValue) && !(attackCount < triggerNumber);
}

// The SkinReference on the scene object of the task's tree, or null.
SkinReference* SkinReferenceOf(const bt::Task& task);
// Battle effects are shown.
bool EffectsOn(const SkillContext& c);
// The fighter's skin variant of the template, else the template.
engine::Ref<EffectModule> EffectFor(const SkillContext& c, SkinReference* skin, const engine::Ref<EffectModule>& effect);
// With effects on: the shot effect from the fighter toward Single of to, facing it.
void PlayShot(const SkillContext& c, const engine::Ref<EffectModule>& effect, const SharedFighter& to);
// With effects on: the shot effect from the fighter, flying from one point to another and
// facing its destination.
void PlayShotBetween(const SkillContext& c, const engine::Ref<EffectModule>& effect, const glm::vec3& from,
                     const glm::vec3& to);
// A hit on every live fighter of target, unnamed and without ignore flags.
void Hit(const SkillContext& c, const SharedFighter& target, AddonCategory category, AddonRange range, float skillDamage);
// While the attack target holds a live character, the skill target takes its members.
bool CheckAttackTarget(const SkillContext& c, const SharedFighter& attackTarget, const SharedFighter& skillTarget);
// The skill target: the attack target's members while it holds a live character, else the
// current skill target while that is one, else one random opponent of the field.
bool SetSkillTarget(const SkillContext& c, const SharedFighter& attackTarget, const SharedFighter& skillTarget);

}  // namespace SkillBlocks

}  // namespace Project::BattleModule::BehaviourTasks
