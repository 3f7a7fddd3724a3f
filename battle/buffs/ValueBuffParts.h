#pragma once

#include "battle/core/BuffComponents.h"
#include "platform/ecs/Pool.h"

// What a value buff kind keeps: its request, its per-buff data and its aggregate, and how a
// buff's values enter and leave the aggregate. The value buff systems are one template over
// these parts.

namespace Project::BattleModule {

// Inner and outer values summed apart. The members name the request's, the data's and the
// aggregate's inner and outer fields.
template <class RequestT, class DataT, class AggregateT, auto RequestInner, auto RequestOuter, auto DataInner,
          auto DataOuter, auto SumInner, auto SumOuter>
struct SummedParts {
    using Request = RequestT;
    using Data = DataT;
    using Aggregate = AggregateT;

    // The value whose sign decides the effect: the task's inner part alone.
    static float EffectValue(const Request& request) { return request.*RequestInner; }
    static void Fill(Data& data, const Request& request) {
        data.*DataInner = request.*RequestInner;
        data.*DataOuter = request.*RequestOuter;
    }
    static void Add(Aggregate& aggregate, const Data& data) {
        aggregate.*SumInner += data.*DataInner;
        aggregate.*SumOuter += data.*DataOuter;
    }
    // After the buff left the list.
    static void Take(Aggregate& aggregate, const Data& data, const ecs::Pool<Data>&) {
        aggregate.*SumInner -= data.*DataInner;
        aggregate.*SumOuter -= data.*DataOuter;
    }
};

template <class Kind>
using StatSumParts = SummedParts<AddBuffIncreaseRequest<Kind>, BuffIncreaseData<Kind>, BuffIncreaseSum<Kind>,
                                 &AddBuffIncreaseRequest<Kind>::increase_inner,
                                 &AddBuffIncreaseRequest<Kind>::increase_outer, &BuffIncreaseData<Kind>::increase_inner,
                                 &BuffIncreaseData<Kind>::increase_outer, &BuffIncreaseSum<Kind>::resultIncrease_inner,
                                 &BuffIncreaseSum<Kind>::resultIncrease_outer>;

template <class Kind>
using ProbabilityParts =
    SummedParts<AddBuffProbabilityRequest<Kind>, BuffProbabilityData<Kind>, BuffProbabilitySum<Kind>,
                &AddBuffProbabilityRequest<Kind>::probability_inner, &AddBuffProbabilityRequest<Kind>::probability_outer,
                &BuffProbabilityData<Kind>::probability_inner, &BuffProbabilityData<Kind>::probability_outer,
                &BuffProbabilitySum<Kind>::resultProbability_inner, &BuffProbabilitySum<Kind>::resultProbability_outer>;

// The stat parts with the largest inner and outer values (each on its own, never below 0)
// instead of sums; a removal recomputes them from the buffs left.
template <class Kind>
struct LargestParts : StatSumParts<Kind> {
    using Data = BuffIncreaseData<Kind>;
    using Aggregate = BuffIncreaseMax<Kind>;

    static void Add(Aggregate& aggregate, const Data& data) {
        if (data.increase_inner > aggregate.maxIncrease_inner) aggregate.maxIncrease_inner = data.increase_inner;
        if (data.increase_outer > aggregate.maxIncrease_outer) aggregate.maxIncrease_outer = data.increase_outer;
    }
    static void Take(Aggregate& aggregate, const Data&, const ecs::Pool<Data>& dataPool) {
        aggregate.maxIncrease_inner = 0.0f;
        aggregate.maxIncrease_outer = 0.0f;
        if (aggregate.list == nullptr) return;
        for (const int buff : *aggregate.list) {
            if (dataPool.Has(buff)) Add(aggregate, dataPool.Get(buff));
        }
    }
};

// Resistance: the values summed per resistance key, in two maps.
struct ResistanceParts {
    using Request = AddBuffIncreaseResistance;
    using Data = BuffIncreaseResistanceData;
    using Aggregate = BuffIncreaseResistance;

    static float EffectValue(const Request& request) { return request.increase_inner; }
    static void Fill(Data& data, const Request& request);
    static void Add(Aggregate& aggregate, const Data& data);
    static void Take(Aggregate& aggregate, const Data& data, const ecs::Pool<Data>&);
};

}  // namespace Project::BattleModule
