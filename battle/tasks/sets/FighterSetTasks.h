#pragma once

#include "battle/core/FighterTarget.h"
#include "battle/core/SharedFighter.h"
#include "battle/tasks/BaseAction.h"
#include "battle/tasks/BaseConditional.h"
#include "platform/behavior/SharedVariables.h"

// Tasks on fighter sets and numbers held in tree variables: they need no battle and work on ids
// alone, whether alive or not. None of them runs on.

namespace Project::BattleModule::BehaviourTasks {

// How FighterFilter combines A and B.
enum class SetOption : int {
    Union = 0,
    Intersection = 1,
    // The members of B that are not in A.
    ComplementA = 2,
    // The members of A that are not in B.
    ComplementB = 3,
    // The members in exactly one of A and B.
    ComplementIntersection = 4,
};

// Success when "the first members of target1 and target2 are equal" (an empty set counts as
// -1) differs from notEqual; Failure otherwise.
class FighterComparison : public BaseConditional {
public:
    SharedFighter target1;
    SharedFighter target2;
    bt::SharedBool notEqual;

    bt::TaskStatus OnUpdateInherit() override;
    static void Reflect(engine::TypeBuilder<FighterComparison>& type);
};

// storeResult = targetA combined with targetB by setOption; the result is built apart first,
// so storeResult may be one of the two. Success always.
class FighterFilter : public BaseAction {
public:
    SharedFighter targetA;
    SharedFighter targetB;
    SetOption setOption = SetOption::Union;
    SharedFighter storeResult;

    bt::TaskStatus OnUpdateInherit() override;
    static void Reflect(engine::TypeBuilder<FighterFilter>& type);

private:
    // Scratch set, emptied at every update.
    FighterSet temp;
};

// Adds the members of appendedTarget to target's own set (unless appendedTarget is none), then
// storeCount = target's member count (unless storeCount is none). Success always.
class FighterOperator : public BaseAction {
public:
    SharedFighter target;
    SharedFighter appendedTarget;
    bt::SharedInt storeCount;

    bt::TaskStatus OnUpdateInherit() override;
    static void Reflect(engine::TypeBuilder<FighterOperator>& type);
};

// storeIntVariable = floatVariable truncated toward zero (NaN gives 0, values beyond the int
// range saturate), unless the store is none. Success always.
class ConvertFloatToInt : public BaseAction {
public:
    bt::SharedFloat floatVariable;
    bt::SharedInt storeIntVariable;

    bt::TaskStatus OnUpdateInherit() override;
    static void Reflect(engine::TypeBuilder<ConvertFloatToInt>& type);
};

// storeFloatVariable = intVariable as a float, unless the store is none. Success always.
class ConvertIntToFloat : public BaseAction {
public:
    bt::SharedInt intVariable;
    bt::SharedFloat storeFloatVariable;

    bt::TaskStatus OnUpdateInherit() override;
    static void Reflect(engine::TypeBuilder<ConvertIntToFloat>& type);
};

}  // namespace Project::BattleModule::BehaviourTasks
