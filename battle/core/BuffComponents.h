#pragma once

#include <set>
#include <string>

#include "battle/core/BuffEnums.h"
#include "battle/core/BuffKinds.h"
#include "battle/core/ContainerPools.h"

// The buff entity's records, the shapes shared by many buff kinds, and the stat, dodge and
// immune kinds made from them. A kind's records are distinct types because each shape is a
// template over the kind's tag.

namespace Project::BattleModule {

// On every buff entity.
struct BuffDataHeader {
    // The fighter that cast the buff; written only by kinds whose request has a source.
    int sourcer = 0;
    // The fighter the buff acts on; a multi-target buff names its own entity.
    int master = -1;
    // Seconds left; a negative duration never ends.
    float duration = 0.0f;
    // A newer buff of the same name on a fighter replaces the older one.
    std::string uniqueName;
    BuffEffectType effectType = BuffEffectType::None;

    // Leaves sourcer, duration and uniqueName as the previous owner left them.
    static void AutoReset(BuffDataHeader& c);
};

// Multi-target buffs: the fighters the buff acts on.
struct TargetEntities {
    IntList* Targets = nullptr;

    static void AutoReset(TargetEntities& c);
};

// Multi-target buffs: take the buff off these targets only.
struct RemoveEntities {
    std::set<int> RemoveTargets;
};

// Remove this buff in this tick.
struct RemoveBuffFlag {};

// Gives an aggregate's buff list and name map back to their pools.
void RecycleBuffList(IntList*& list, StringIntDictionary*& uniqueBuffs);

// Request of a stat kind with summed or largest values.
template <class Kind>
struct AddBuffIncreaseRequest {
    int targetEntity = 0;
    float duration = 0.0f;
    std::string uniqueName;
    float increase_inner = 0.0f;
    float increase_outer = 0.0f;
};

template <class Kind>
struct BuffIncreaseData {
    float increase_inner = 0.0f;
    float increase_outer = 0.0f;
};

// Aggregate that sums the active buffs' values.
template <class Kind>
struct BuffIncreaseSum {
    float resultIncrease_inner = 0.0f;
    float resultIncrease_outer = 0.0f;
    IntList* list = nullptr;
    StringIntDictionary* uniqueBuffs = nullptr;

    static void AutoReset(BuffIncreaseSum& c) {
        c.resultIncrease_inner = 0.0f;
        c.resultIncrease_outer = 0.0f;
        RecycleBuffList(c.list, c.uniqueBuffs);
    }
};

// Aggregate that keeps the largest of the active buffs' values (0 when none).
template <class Kind>
struct BuffIncreaseMax {
    float maxIncrease_inner = 0.0f;
    float maxIncrease_outer = 0.0f;
    IntList* list = nullptr;
    StringIntDictionary* uniqueBuffs = nullptr;

    static void AutoReset(BuffIncreaseMax& c) {
        c.maxIncrease_inner = 0.0f;
        c.maxIncrease_outer = 0.0f;
        RecycleBuffList(c.list, c.uniqueBuffs);
    }
};

template <class Kind>
struct AddBuffProbabilityRequest {
    int targetEntity = 0;
    float duration = 0.0f;
    std::string uniqueName;
    float probability_inner = 0.0f;
    float probability_outer = 0.0f;
};

template <class Kind>
struct BuffProbabilityData {
    float probability_inner = 0.0f;
    float probability_outer = 0.0f;
};

template <class Kind>
struct BuffProbabilitySum {
    float resultProbability_inner = 0.0f;
    float resultProbability_outer = 0.0f;
    IntList* list = nullptr;
    StringIntDictionary* uniqueBuffs = nullptr;

    static void AutoReset(BuffProbabilitySum& c) {
        c.resultProbability_inner = 0.0f;
        c.resultProbability_outer = 0.0f;
        RecycleBuffList(c.list, c.uniqueBuffs);
    }
};

template <class Kind>
struct AddBuffCountRequest {
    int targetEntity = 0;
    float duration = 0.0f;
    std::string uniqueName;
    int buffCount_inner = 0;
    int buffCount_outer = 0;
};

// Hits still absorbed.
template <class Kind>
struct BuffCountData {
    int count_inner = 0;
    int count_outer = 0;
};

// Aggregate that only lists the active buffs.
template <class Kind>
struct BuffEntityList {
    IntList* list = nullptr;
    StringIntDictionary* uniqueBuffs = nullptr;

    static void AutoReset(BuffEntityList& c) { RecycleBuffList(c.list, c.uniqueBuffs); }
};

// Stat kinds: AddBuffIncrease<T>, BuffIncrease<T>Data, BuffIncrease<T>.
#define BG_STAT_KIND_RECORDS_Sum(Kind)                                   \
    using AddBuffIncrease##Kind = AddBuffIncreaseRequest<BuffKind::Kind>; \
    using BuffIncrease##Kind##Data = BuffIncreaseData<BuffKind::Kind>;    \
    using BuffIncrease##Kind = BuffIncreaseSum<BuffKind::Kind>;
#define BG_STAT_KIND_RECORDS_Max(Kind)                                   \
    using AddBuffIncrease##Kind = AddBuffIncreaseRequest<BuffKind::Kind>; \
    using BuffIncrease##Kind##Data = BuffIncreaseData<BuffKind::Kind>;    \
    using BuffIncrease##Kind = BuffIncreaseMax<BuffKind::Kind>;
#define BG_STAT_KIND_RECORDS_Keyed(Kind)
#define BG_STAT_KIND_RECORDS_Instant(Kind)
#define BG_STAT_KIND_RECORDS(Kind, Shape) BG_STAT_KIND_RECORDS_##Shape(Kind)
BG_BUFF_STAT_KINDS(BG_STAT_KIND_RECORDS)
#undef BG_STAT_KIND_RECORDS
#undef BG_STAT_KIND_RECORDS_Instant
#undef BG_STAT_KIND_RECORDS_Keyed
#undef BG_STAT_KIND_RECORDS_Max
#undef BG_STAT_KIND_RECORDS_Sum

// Dodge and immune kinds: AddBuff<S>, Buff<S>Data, Buff<S>.
#define BG_DAMAGE_TARGET_RECORDS(Target)                                                   \
    using AddBuffDodge##Target = AddBuffProbabilityRequest<BuffKind::Dodge##Target>;        \
    using BuffDodge##Target##Data = BuffProbabilityData<BuffKind::Dodge##Target>;           \
    using BuffDodge##Target = BuffProbabilitySum<BuffKind::Dodge##Target>;                  \
    using AddBuffImmune##Target = AddBuffCountRequest<BuffKind::Immune##Target>;            \
    using BuffImmune##Target##Data = BuffCountData<BuffKind::Immune##Target>;               \
    using BuffImmune##Target = BuffEntityList<BuffKind::Immune##Target>;
BG_BUFF_DAMAGE_TARGETS(BG_DAMAGE_TARGET_RECORDS)
#undef BG_DAMAGE_TARGET_RECORDS

// Resistance: values per resistance key.
struct AddBuffIncreaseResistance {
    int targetEntity = 0;
    float duration = 0.0f;
    std::string uniqueName;
    // A resistance key.
    int type = 0;
    float increase_inner = 0.0f;
    float increase_outer = 0.0f;
};

struct BuffIncreaseResistanceData {
    int type = 0;
    float increase_inner = 0.0f;
    float increase_outer = 0.0f;
};

struct BuffIncreaseResistance {
    // Resistance key -> summed value; pooled.
    IntFloatDictionary* resultIncrease_inner = nullptr;
    IntFloatDictionary* resultIncrease_outer = nullptr;
    IntList* list = nullptr;
    StringIntDictionary* uniqueBuffs = nullptr;

    static void AutoReset(BuffIncreaseResistance& c);
};

// Shield: applied at once, with no buff entity.
struct AddBuffIncreaseShield {
    int targetEntity = 0;
    float increase_inner = 0.0f;
    float increase_outer = 0.0f;
    // The value is a fraction of max HP.
    bool userHpPercent = false;
};

}  // namespace Project::BattleModule
