/*
 * Filters fighter sets by distance, tests one fighter's distance, and trims fighter sets or int
 * lists to a random size. The distance tasks measure between hit centres from
 * FighterTransformPool, optionally less hit radii, and leave the verdict to
 * BehaviourHelper::Compare. The random tasks share DrawKeep for the number to keep and read no
 * battle state, so they don't check bound(). The filters edit their target in place and return
 * Success even when nothing is removed; only ConditionWithDistance can report Failure.
 */
#include "battle/tasks/targeting/DistanceTasks.h"

#include <algorithm>
#include <limits>
#include <vector>

#include "battle/tasks/BehaviourHelper.h"
#include "platform/core/Random.h"

namespace Project::BattleModule::BehaviourTasks {
namespace {

// The keep count of the random filters; max + 1 saturates at the int range.
int DrawKeep(int minInclusive, int max, bool isMaxInclusive) {
    // Range excludes its upper end, so an inclusive max of 3 is passed as 4 to let 3 be drawn.
    const int upper = isMaxInclusive && max < std::numeric_limits<int>::max() ? max + 1 : max;
    return engine::Random::Range(minInclusive, upper);
}

}  // namespace

bt::TaskStatus FilterWithDistance::OnUpdateInherit() {
    if (!bound()) return bt::TaskStatus::Success;
    const auto& transforms = *shared().FighterTransformPool;
    glm::vec3 source{0.0f};
    float sourceRadius = 0.0f;
    if (useFighterOrPosition.Value()) {
        const int fighter = sourceFighter.Value()->Single();
        // Without a source to measure from, this return and the next leave targets as they were,
        // even with reverseFilter set.
        if (!IsEntityFighterAndAlive(fighter)) return bt::TaskStatus::Success;
        const auto centre = BehaviourHelper::HitCentre(transforms, fighter);
        if (!centre) return bt::TaskStatus::Success;
        source = *centre;
        sourceRadius = BehaviourHelper::HitRadius(transforms, fighter);
    } else {
        source = sourcePosition.Value();
        // Matters only when includeSourceHitRange is set. A fighter source uses its own hit radius
        // and ignores sourceHitRange.
        sourceRadius = sourceHitRange.Value();
    }
    const bool reverse = reverseFilter.Value();
    const float limit = distance.Value();
    const bool lessSource = includeSourceHitRange.Value();
    const bool lessTarget = includeTargetHitRange.Value();
    targets.Value()->Multiple().RemoveWhere([&](int member) {
        const auto centre = BehaviourHelper::HitCentre(transforms, member);
        bool passes = false;
        if (centre) {
            float d = glm::distance(source, *centre);
            // Centres 7 apart with radii 1 and 1.5, both subtracted, give 4.5, which passes Less
            // against a limit of 5. The result isn't clamped, so overlapping fighters can measure
            // below 0.
            if (lessSource) d -= sourceRadius;
            if (lessTarget) d -= BehaviourHelper::HitRadius(transforms, member);
            passes = BehaviourHelper::Compare(comparison, d, limit);
        }
        // True removes the member. With reverseFilter off, those that pass go; with it on, those
        // that fail go, including members without a hit centre.
        return passes != reverse;
    });
    return bt::TaskStatus::Success;
}

void FilterWithDistance::Reflect(engine::TypeBuilder<FilterWithDistance>& type) {
    type.Name(std::string(kTaskNamespace) + "FilterWithDistance").Base<BaseAction>();
    type.Field("useFighterOrPosition", &FilterWithDistance::useFighterOrPosition);
    type.Field("sourceFighter", &FilterWithDistance::sourceFighter);
    type.Field("sourcePosition", &FilterWithDistance::sourcePosition);
    type.Field("sourceHitRange", &FilterWithDistance::sourceHitRange);
    type.Field("targets", &FilterWithDistance::targets);
    type.Field("comparison", &FilterWithDistance::comparison);
    type.Field("distance", &FilterWithDistance::distance);
    type.Field("includeSourceHitRange", &FilterWithDistance::includeSourceHitRange);
    type.Field("includeTargetHitRange", &FilterWithDistance::includeTargetHitRange);
    type.Field("reverseFilter", &FilterWithDistance::reverseFilter);
}

bt::TaskStatus ConditionWithDistance::OnUpdateInherit() {
    if (!bound()) return bt::TaskStatus::Failure;
    const int t = target.Value()->Single();
    if (!IsEntityFighterAndAlive(t)) return bt::TaskStatus::Failure;
    const float limit = distance.Value();
    // Comes after the liveness check, so a dead or absent target still fails when a negative
    // distance switches the range test off, and before the centres are read, so no transform is
    // needed.
    if (limit < 0.0f) return bt::TaskStatus::Success;
    const auto& transforms = *shared().FighterTransformPool;
    const auto self = BehaviourHelper::HitCentre(transforms, entity);
    const auto other = BehaviourHelper::HitCentre(transforms, t);
    if (!self || !other) return bt::TaskStatus::Failure;
    float d = glm::distance(*self, *other);
    // Both push-range flags subtract the same hit radius that FilterWithDistance uses.
    if (includeSelfPushRange) d -= BehaviourHelper::HitRadius(transforms, entity);
    if (includeTargetPushRange) d -= BehaviourHelper::HitRadius(transforms, t);
    return BehaviourHelper::Compare(comparison, d, limit) ? bt::TaskStatus::Success : bt::TaskStatus::Failure;
}

void ConditionWithDistance::Reflect(engine::TypeBuilder<ConditionWithDistance>& type) {
    type.Name(std::string(kTaskNamespace) + "ConditionWithDistance").Base<BaseConditional>();
    type.Field("target", &ConditionWithDistance::target);
    type.Field("comparison", &ConditionWithDistance::comparison);
    type.Field("distance", &ConditionWithDistance::distance);
    type.Field("includeSelfPushRange", &ConditionWithDistance::includeSelfPushRange);
    type.Field("includeTargetPushRange", &ConditionWithDistance::includeTargetPushRange);
}

bt::TaskStatus FilterRandomCount::OnUpdateInherit() {
    const int keep = DrawKeep(minInclusive.Value(), max.Value(), isMaxInclusive.Value());
    FighterSet& members = target.Value()->Multiple();
    // Shuffles a copy, because the set's own order must survive; only the choice of members to
    // remove is random.
    std::vector<int32_t> shuffled = members.ToVector();
    const int n = static_cast<int>(shuffled.size());
    // Fisher-Yates from the back: each step swaps slot m - 1 with a random slot from 0 to m - 1.
    // The slot itself must stay a possible choice, or some orders could not come up.
    for (int m = n; m >= 2; --m) std::swap(shuffled[static_cast<std::size_t>(m - 1)],
                                           shuffled[static_cast<std::size_t>(engine::Random::Range(0, m))]);
    // The first removed entries of the shuffled copy go. With 5 members, a keep of 2 removes 3, a
    // keep of 7 gives -2 and removes none, and a keep of -1 gives 6, capped at 5. The 64-bit
    // subtraction can't overflow for a very negative keep.
    const long long removed = std::min<long long>(n, static_cast<long long>(n) - keep);
    for (long long i = 0; i < removed; ++i) members.Remove(shuffled[static_cast<std::size_t>(i)]);
    return bt::TaskStatus::Success;
}

void FilterRandomCount::Reflect(engine::TypeBuilder<FilterRandomCount>& type) {
    type.Name(std::string(kTaskNamespace) + "FilterRandomCount").Base<BaseAction>();
    type.Field("target", &FilterRandomCount::target);
    type.Field("minInclusive", &FilterRandomCount::minInclusive);
    type.Field("max", &FilterRandomCount::max);
    type.Field("isMaxInclusive", &FilterRandomCount::isMaxInclusive);
}

bt::TaskStatus FilterRandomIntListCount::OnUpdateInherit() {
    const int keep = DrawKeep(minInclusive.Value(), max.Value(), isMaxInclusive.Value());
    std::vector<int32_t>& list = EnsureList(target);
    // The signed cast matters: in an unsigned comparison a negative keep would turn huge and
    // nothing would be removed. The empty check ends the loop for a negative keep, where 0 > -1
    // still holds but no index is left to draw.
    while (!list.empty() && static_cast<long>(list.size()) > keep)
        list.erase(list.begin() + engine::Random::Range(0, static_cast<int>(list.size())));
    return bt::TaskStatus::Success;
}

void FilterRandomIntListCount::Reflect(engine::TypeBuilder<FilterRandomIntListCount>& type) {
    type.Name(std::string(kTaskNamespace) + "FilterRandomIntListCount").Base<BaseAction>();
    type.Field("target", &FilterRandomIntListCount::target);
    type.Field("minInclusive", &FilterRandomIntListCount::minInclusive);
    type.Field("max", &FilterRandomIntListCount::max);
    type.Field("isMaxInclusive", &FilterRandomIntListCount::isMaxInclusive);
}

}  // namespace Project::BattleModule::BehaviourTasks
