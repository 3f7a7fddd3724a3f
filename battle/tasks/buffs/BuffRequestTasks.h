/*
 * Turns the fields of behaviour tree tasks into buff request components on new entities. The base
 * class checks the task and its target set, calls a derived Write, and offers the helpers that
 * create request entities and name their targets. On it stand three templates: one request for the
 * whole set, one request per member, and one request for each kind chosen by four switches. Rows
 * are mixed in as base classes and supply the request type, the task name, the extra fields and
 * the code that fills them, so a further buff of a known shape needs a row and an alias. The dodge
 * and immunity actions have a Write of their own.
 */
#pragma once

#include <array>
#include <string>
#include <vector>

#include "battle/core/BuffComponents.h"
#include "battle/core/ContainerPools.h"
#include "battle/core/SharedFighter.h"
#include "battle/core/SpecialBuffComponents.h"
#include "battle/tasks/BaseAction.h"
#include "battle/tasks/BattleTask.h"
#include "platform/behavior/SharedVariables.h"

// The buff request actions: each run turns the task's fields into request components on new
// request entities, which the buff appliers consume in the same tick. Requests name every member
// of the target set, live or not; the appliers skip the ones that are not alive.

namespace Project::BattleModule::BehaviourTasks {

// Base of the buff request actions: the target set and the writing of request entities.
template <class... Requests>
class BuffRequestTask : public BattleTask<BaseAction, Requests..., TargetEntities> {
public:
    // Write and the helpers below read the set through this at the moment of the call; the task
    // keeps no copy of the members.
    SharedFighter target;

    // Success says nothing about whether a request was written: an unbound task or an empty set
    // gives the same result.
    bt::TaskStatus OnUpdateInherit() override {
        // The order matters, as Members() goes through target.Value() and is reached only once
        // bound() holds.
        if (this->bound() && !Members().Empty()) Write();
        return bt::TaskStatus::Success;
    }

protected:
    // One run over a non-empty target set of a bound task.
    virtual void Write() = 0;

    // Call this from a bound task, as Write is; it follows target.Value() without a test of its
    // own.
    [[nodiscard]] const FighterSet& Members() const { return target.Value()->Multiple(); }

    // The request on entity r.
    template <class Request>
    Request& RequestOn(int r) {
        return this->template pool<Request>().Add(r);
    }
    // A request on a new entity naming one target.
    template <class Request>
    Request& NewRequestFor(int member) {
        // Every call makes its own entity, so two requests of the same type never meet on one
        // entity.
        Request& request = RequestOn<Request>(this->ecs().NewEntity());
        request.targetEntity = member;
        return request;
    }
    // One request for the whole set: the only target in targetEntity, or the request's own
    // entity there and the targets in a list beside it.
    template <class Request>
    Request& NewRequestForAll() {
        // With one target 7, targetEntity is 7 and no list exists. With targets 7, 8 and 9 and a
        // new entity 50, targetEntity is 50 and the TargetEntities on entity 50 lists 7, 8 and 9.
        const int r = this->ecs().NewEntity();
        Request& request = RequestOn<Request>(r);
        if (Members().Count() > 1) {
            request.targetEntity = r;
            // The caller goes on filling request after this; the list goes into the TargetEntities
            // pool, not into the pool that request refers to.
            AddTargetList(r);
        } else {
            // Exactly one member here, since OnUpdateInherit does not call Write for an empty set.
            request.targetEntity = target.Value()->Single();
        }
        return request;
    }
    // Every target in place order, in a list from IntListPool that the buff takes over.
    void AddTargetList(int r) {
        // Allocated anew for every request entity. Because ownership passes on with the request,
        // two requests must not share one list.
        IntList* list = IntListPool::Allocate();
        Members().ForEach([list](int member) { list->push_back(member); });
        this->template pool<TargetEntities>().Add(r).Targets = list;
    }

    template <class T>
    static void ReflectTarget(engine::TypeBuilder<T>& type) {
        // The member pointer belongs to this base while the builder is for the derived T, so the
        // field type is spelled out.
        type.template Field<SharedFighter>("target", &BuffRequestTask::target);
    }
};

// The sign rule of the value buffs: revertToDecrease writes the negated value.
struct RevertibleValue {
    // Left false, the value is written with the sign it has in the task.
    bool revertToDecrease = false;

    // Flips the sign and does not force it negative: with revertToDecrease on, 0.2 becomes -0.2
    // and -0.2 becomes 0.2.
    [[nodiscard]] float Signed(float value) const { return revertToDecrease ? -value : value; }
    template <class T>
    static void ReflectFields(engine::TypeBuilder<T>& type) {
        type.template Field<bool>("revertToDecrease", &RevertibleValue::revertToDecrease);
    }
};

// Rows of the value buffs spread over the target set with one request: the request type, the
// task name, the sign rule and the fields beyond the common ones.
template <class Kind, const char* Name>
struct StatBuffRow : RevertibleValue {
    using Request = AddBuffIncreaseRequest<Kind>;
    static constexpr const char* kName = Name;
    // Has nothing to add, but must exist because ValueBuffAction calls Fill on whatever row it is
    // given.
    void Fill(Request&) const {}
};

// Does not derive from RevertibleValue, so a resistance task has no revertToDecrease field; a
// decrease is asked for with a negative increase.
struct ResistanceBuffRow {
    using Request = AddBuffIncreaseResistance;
    static constexpr const char* kName = "AddBuffIncreaseResistanceAction";
    // ResistanceType bits.
    int type = 0;

    // ValueBuffAction sends every value through Row::Signed; this one stands in for the sign rule
    // and passes the value unchanged.
    [[nodiscard]] float Signed(float value) const { return value; }
    // The bits are copied as they are; with the default of 0 a request is still written, with no
    // bit set.
    void Fill(Request& request) const { request.type = type; }
    template <class T>
    static void ReflectFields(engine::TypeBuilder<T>& type) {
        type.template Field<int>("type", &ResistanceBuffRow::type);
    }
};

// The shield has no duration: its duration and uniqueName fields are never read.
struct ShieldBuffRow : RevertibleValue {
    using Request = AddBuffIncreaseShield;
    static constexpr const char* kName = "AddBuffIncreaseShieldAction";
    // The value is a fraction of the target's max HP.
    bool useHpPercent = false;

    // The request spells its member userHpPercent, while the task field is useHpPercent; both hold
    // the same flag.
    void Fill(Request& request) const { request.userHpPercent = useHpPercent; }
    template <class T>
    static void ReflectFields(engine::TypeBuilder<T>& type) {
        // This function hides the one of the base, so without the call revertToDecrease would not
        // be registered for the shield.
        RevertibleValue::ReflectFields(type);
        type.template Field<bool>("useHpPercent", &ShieldBuffRow::useHpPercent);
    }
};

// A value buff for the whole target set in one request.
template <class Row>
class ValueBuffAction : public BuffRequestTask<typename Row::Request>, public Row {
public:
    bt::SharedFloat duration;
    bt::SharedString uniqueName;
    // The value before the row's sign rule.
    bt::SharedFloat increase;

    static void Reflect(engine::TypeBuilder<ValueBuffAction>& type) {
        type.Name(std::string(kTaskNamespace) + Row::kName).template Base<BaseAction>();
        ValueBuffAction::ReflectTarget(type);
        type.Field("duration", &ValueBuffAction::duration);
        type.Field("uniqueName", &ValueBuffAction::uniqueName);
        type.Field("increase", &ValueBuffAction::increase);
        // The row adds its own fields after the common ones; for a plain stat row that is
        // revertToDecrease alone.
        Row::ReflectFields(type);
    }

protected:
    void Write() override {
        // Read once per run, so every target named by the request gets the same value.
        const float value = Row::Signed(increase.Value());
        auto& request = this->template NewRequestForAll<typename Row::Request>();
        // Decided at compile time for each request type. The test looks for duration but guards
        // uniqueName too, so a request type with a duration must also have a uniqueName or this
        // will not compile.
        if constexpr (requires { request.duration; }) {
            request.duration = duration.Value();
            request.uniqueName = uniqueName.Value();
        }
        request.increase_inner = value;
        // Comes after the common fields, so a row that set one of them too would have the last
        // word.
        Row::Fill(request);
    }
};

// The stat kinds whose request action has the plain value shape; resistance, the shield and the
// aggravation and mitigation kinds have actions of their own shape.
namespace names {
// Each array is the registered name of one task and serves as a template argument, which a string
// literal cannot. The aliases below match kind and name by hand, and a wrong pairing of the two
// would still compile.
inline constexpr char AddBuffIncreaseATKAction[] = "AddBuffIncreaseATKAction";
inline constexpr char AddBuffIncreaseDEFAction[] = "AddBuffIncreaseDEFAction";
inline constexpr char AddBuffIncreaseHPAction[] = "AddBuffIncreaseHPAction";
inline constexpr char AddBuffIncreaseMoveSpeedAction[] = "AddBuffIncreaseMoveSpeedAction";
inline constexpr char AddBuffIncreaseAttackAction[] = "AddBuffIncreaseAttackAction";
inline constexpr char AddBuffIncreaseAttackSpeedAction[] = "AddBuffIncreaseAttackSpeedAction";
inline constexpr char AddBuffIncreaseAttackCriticalAction[] = "AddBuffIncreaseAttackCriticalAction";
inline constexpr char AddBuffIncreaseAttackCriticalDamageAction[] = "AddBuffIncreaseAttackCriticalDamageAction";
inline constexpr char AddBuffIncreaseSkillAction[] = "AddBuffIncreaseSkillAction";
inline constexpr char AddBuffIncreaseSkillCriticalAction[] = "AddBuffIncreaseSkillCriticalAction";
inline constexpr char AddBuffIncreaseSkillCriticalDamageAction[] = "AddBuffIncreaseSkillCriticalDamageAction";
inline constexpr char AddBuffIncreaseReceiveHealAction[] = "AddBuffIncreaseReceiveHealAction";
}  // namespace names

using AddBuffIncreaseATKAction = ValueBuffAction<StatBuffRow<BuffKind::ATK, names::AddBuffIncreaseATKAction>>;
using AddBuffIncreaseDEFAction = ValueBuffAction<StatBuffRow<BuffKind::DEF, names::AddBuffIncreaseDEFAction>>;
using AddBuffIncreaseHPAction = ValueBuffAction<StatBuffRow<BuffKind::HP, names::AddBuffIncreaseHPAction>>;
using AddBuffIncreaseMoveSpeedAction = ValueBuffAction<StatBuffRow<BuffKind::MoveSpeed, names::AddBuffIncreaseMoveSpeedAction>>;
using AddBuffIncreaseAttackAction = ValueBuffAction<StatBuffRow<BuffKind::Attack, names::AddBuffIncreaseAttackAction>>;
using AddBuffIncreaseAttackSpeedAction = ValueBuffAction<StatBuffRow<BuffKind::AttackSpeed, names::AddBuffIncreaseAttackSpeedAction>>;
using AddBuffIncreaseAttackCriticalAction = ValueBuffAction<StatBuffRow<BuffKind::AttackCritical, names::AddBuffIncreaseAttackCriticalAction>>;
using AddBuffIncreaseAttackCriticalDamageAction = ValueBuffAction<StatBuffRow<BuffKind::AttackCriticalDamage, names::AddBuffIncreaseAttackCriticalDamageAction>>;
using AddBuffIncreaseSkillAction = ValueBuffAction<StatBuffRow<BuffKind::Skill, names::AddBuffIncreaseSkillAction>>;
using AddBuffIncreaseSkillCriticalAction = ValueBuffAction<StatBuffRow<BuffKind::SkillCritical, names::AddBuffIncreaseSkillCriticalAction>>;
using AddBuffIncreaseSkillCriticalDamageAction = ValueBuffAction<StatBuffRow<BuffKind::SkillCriticalDamage, names::AddBuffIncreaseSkillCriticalDamageAction>>;
using AddBuffIncreaseReceiveHealAction = ValueBuffAction<StatBuffRow<BuffKind::ReceiveHeal, names::AddBuffIncreaseReceiveHealAction>>;
using AddBuffIncreaseResistanceAction = ValueBuffAction<ResistanceBuffRow>;
using AddBuffIncreaseShieldAction = ValueBuffAction<ShieldBuffRow>;

// A dodge chance for the whole set; the switches choose the hits it covers (none: no request).
class AddBuffDodgeDamageAction
    : public BuffRequestTask<AddBuffDodgeAttackDamage, AddBuffDodgeSkillDamage, AddBuffDodgeAttackAndSkillDamage>,
      public RevertibleValue {
public:
    bt::SharedFloat duration;
    bt::SharedString uniqueName;
    // With both switches at their defaults, a run writes one AddBuffDodgeAttackAndSkillDamage
    // request; turning one off changes the request type, not the number of requests.
    bt::SharedBool dodgeAttack{true};
    bt::SharedBool dodgeSkill{true};
    // Goes through Signed before it is written, so revertToDecrease makes it a reduction of the
    // chance.
    bt::SharedFloat dodgeProbability{1.0f};

    static void Reflect(engine::TypeBuilder<AddBuffDodgeDamageAction>& type);

protected:
    void Write() override;
};

// Damage immunity, one request per target; the switches choose the hits it covers.
class AddBuffImmuneDamageAction
    : public BuffRequestTask<AddBuffImmuneAttackDamage, AddBuffImmuneSkillDamage, AddBuffImmuneAttackAndSkillDamage> {
public:
    bt::SharedFloat duration;
    bt::SharedString uniqueName;
    // Read again for each member in Write; with both switches off, that member gets no request.
    bt::SharedBool immuneAttack{true};
    bt::SharedBool immuneSkill{true};
    // Copied in full into every member's own request, not divided over the set.
    bt::SharedInt buffCount{1};

    static void Reflect(engine::TypeBuilder<AddBuffImmuneDamageAction>& type);

protected:
    void Write() override;
};

// The eight aggravation or mitigation kinds, by the hits each covers.
enum class ModifierKind { Attack, AttackMelee, AttackRanged, Skill, SkillMelee, SkillRanged, Melee, Ranged };

// Only the first count entries of kinds mean anything. The others are zero-initialized, which
// reads as ModifierKind::Attack, so a loop has to stop at count and not at the size of the array.
struct ModifierChoice {
    // Two slots are enough: any three switches include one of attack and skill and one of melee
    // and ranged, which is a pair and yields a single kind.
    std::array<ModifierKind, 2> kinds{};
    int count = 0;
};

// The kinds four switches (attack, skill, melee, ranged) choose: the first complete pair alone
// in the order attack-melee, attack-ranged, skill-melee, skill-ranged; else each switch that is
// on, in the order attack, skill, melee, ranged (at most two then).
ModifierChoice ChooseModifierKinds(bool attack, bool skill, bool melee, bool ranged);

// An empty type that carries eight kinds as its arguments. ModifierBuffAction takes them apart by
// position, so a row must list them in exactly this order; two swapped entries would send a switch
// to the wrong request.
template <class Attack, class AttackMelee, class AttackRanged, class Skill, class SkillMelee, class SkillRanged,
          class Melee, class Ranged>
struct ModifierKinds {};

// Rows of the two modifier actions: the name, the switches with their defaults and the kinds.
struct AggravationRow {
    static constexpr const char* kName = "AddBuffIncreaseAggravationAction";
    using Kinds = ModifierKinds<BuffKind::AttackAggravation, BuffKind::AttackMeleeAggravation,
                                BuffKind::AttackRangedAggravation, BuffKind::SkillAggravation,
                                BuffKind::SkillMeleeAggravation, BuffKind::SkillRangedAggravation,
                                BuffKind::MeleeAggravation, BuffKind::RangedAggravation>;
    // The defaults have attack and skill on and no range, which gives two requests,
    // AttackAggravation and SkillAggravation. Turning on aggravateMelee as well narrows this to
    // AttackMeleeAggravation alone, because the first complete pair wins and skill is dropped.
    bt::SharedBool aggravateAttack{true};
    bt::SharedBool aggravateSkill{true};
    bt::SharedBool aggravateMelee{false};
    bt::SharedBool aggravateRanged{false};

    // Takes the four switches at one moment; the result then holds for the whole run and for all
    // targets.
    [[nodiscard]] ModifierChoice Choose() const {
        return ChooseModifierKinds(aggravateAttack.Value(), aggravateSkill.Value(), aggravateMelee.Value(),
                                   aggravateRanged.Value());
    }
    template <class T>
    static void ReflectFields(engine::TypeBuilder<T>& type) {
        type.template Field<bt::SharedBool>("aggravateAttack", &AggravationRow::aggravateAttack);
        type.template Field<bt::SharedBool>("aggravateSkill", &AggravationRow::aggravateSkill);
        type.template Field<bt::SharedBool>("aggravateMelee", &AggravationRow::aggravateMelee);
        type.template Field<bt::SharedBool>("aggravateRanged", &AggravationRow::aggravateRanged);
    }
};

// Follows the same switch rules as AggravationRow, with its own kinds and field names.
struct MitigationRow {
    static constexpr const char* kName = "AddBuffIncreaseMitigationAction";
    using Kinds = ModifierKinds<BuffKind::AttackMitigation, BuffKind::AttackMeleeMitigation,
                                BuffKind::AttackRangedMitigation, BuffKind::SkillMitigation,
                                BuffKind::SkillMeleeMitigation, BuffKind::SkillRangedMitigation,
                                BuffKind::MeleeMitigation, BuffKind::RangedMitigation>;
    bt::SharedBool mitigateAttack{true};
    bt::SharedBool mitigateSkill{true};
    // Combines with the switches above into a pair: mitigateAttack off with mitigateSkill and this
    // one on gives SkillMeleeMitigation alone.
    bt::SharedBool mitigateMelee{false};
    bt::SharedBool mitigateRanged{false};

    [[nodiscard]] ModifierChoice Choose() const {
        // All four parameters are bool, so a changed argument order would compile and choose other
        // kinds.
        return ChooseModifierKinds(mitigateAttack.Value(), mitigateSkill.Value(), mitigateMelee.Value(),
                                   mitigateRanged.Value());
    }
    template <class T>
    static void ReflectFields(engine::TypeBuilder<T>& type) {
        type.template Field<bt::SharedBool>("mitigateAttack", &MitigationRow::mitigateAttack);
        type.template Field<bt::SharedBool>("mitigateSkill", &MitigationRow::mitigateSkill);
        type.template Field<bt::SharedBool>("mitigateMelee", &MitigationRow::mitigateMelee);
        type.template Field<bt::SharedBool>("mitigateRanged", &MitigationRow::mitigateRanged);
    }
};

// Declared without a body. The defaulted Kinds lets an alias name just the row, while the
// specialization below unpacks the eight kinds; a row whose Kinds is not a ModifierKinds has no
// definition to use.
template <class Row, class Kinds = typename Row::Kinds>
class ModifierBuffAction;

// One request per chosen kind; over several targets each request gets its own list and a
// targetEntity of -1.
template <class Row, class A, class AM, class AR, class S, class SM, class SR, class M, class R>
class ModifierBuffAction<Row, ModifierKinds<A, AM, AR, S, SM, SR, M, R>>
    : public BuffRequestTask<AddBuffIncreaseRequest<A>, AddBuffIncreaseRequest<AM>, AddBuffIncreaseRequest<AR>,
                             AddBuffIncreaseRequest<S>, AddBuffIncreaseRequest<SM>, AddBuffIncreaseRequest<SR>,
                             AddBuffIncreaseRequest<M>, AddBuffIncreaseRequest<R>>,
      public Row,
      public RevertibleValue {
public:
    bt::SharedFloat duration;
    bt::SharedString uniqueName;
    // Given whole to each chosen kind: 0.1 with attack and skill on writes two requests of 0.1
    // each.
    bt::SharedFloat increase;

    // A new request entity, remembered for its target list when the set has several members.
    int NewAddEntity(bool isMultiple) {
        // The remembered entities get their lists at the end of Write. A caller passing true has
        // to see to those lists and empty the cache, as Write does.
        const int r = this->ecs().NewEntity();
        if (isMultiple) _cachedAddEntities.push_back(r);
        return r;
    }

    static void Reflect(engine::TypeBuilder<ModifierBuffAction>& type) {
        type.Name(std::string(kTaskNamespace) + Row::kName).template Base<BaseAction>();
        ModifierBuffAction::ReflectTarget(type);
        type.Field("duration", &ModifierBuffAction::duration);
        type.Field("uniqueName", &ModifierBuffAction::uniqueName);
        type.Field("increase", &ModifierBuffAction::increase);
        Row::ReflectFields(type);
        // Both the row and RevertibleValue are separate bases with a ReflectFields, so each is
        // called by its qualified name.
        RevertibleValue::ReflectFields(type);
    }

protected:
    // Works in two passes: first a request entity for each chosen kind, then a target list for
    // each of those entities. Three targets with attack and skill on give two entities, both with
    // targetEntity -1, and two separate lists of three members.
    void Write() override {
        const float value = Signed(increase.Value());
        const std::size_t count = this->Members().Count();
        // A count below 2 means exactly one here, as an empty set never reaches Write.
        // NewRequestForAll marks the list case differently, with the request's own entity.
        const int single = count < 2 ? this->target.Value()->Single() : -1;
        const ModifierChoice choice = Row::Choose();
        for (int i = 0; i < choice.count; ++i) {
            const int r = NewAddEntity(count > 1);
            // Generic because every case passes another request type; all eight must offer these
            // four members.
            const auto fill = [&](auto& request) {
                request.targetEntity = single;
                request.duration = duration.Value();
                request.uniqueName = uniqueName.Value();
                request.increase_inner = value;
            };
            // Maps a kind known at run time to a request type fixed at compile time. A new
            // ModifierKind needs its own case, otherwise entity r would exist without a request on
            // it.
            switch (choice.kinds[static_cast<std::size_t>(i)]) {
                case ModifierKind::Attack: fill(this->template RequestOn<AddBuffIncreaseRequest<A>>(r)); break;
                case ModifierKind::AttackMelee: fill(this->template RequestOn<AddBuffIncreaseRequest<AM>>(r)); break;
                case ModifierKind::AttackRanged: fill(this->template RequestOn<AddBuffIncreaseRequest<AR>>(r)); break;
                case ModifierKind::Skill: fill(this->template RequestOn<AddBuffIncreaseRequest<S>>(r)); break;
                case ModifierKind::SkillMelee: fill(this->template RequestOn<AddBuffIncreaseRequest<SM>>(r)); break;
                case ModifierKind::SkillRanged: fill(this->template RequestOn<AddBuffIncreaseRequest<SR>>(r)); break;
                case ModifierKind::Melee: fill(this->template RequestOn<AddBuffIncreaseRequest<M>>(r)); break;
                case ModifierKind::Ranged: fill(this->template RequestOn<AddBuffIncreaseRequest<R>>(r)); break;
            }
        }
        if (count > 1) {
            // Each entity gets a list of its own, since every list is taken over together with its
            // request.
            for (const int r : _cachedAddEntities) this->AddTargetList(r);
            // Without this, the next run would add lists to the entities of this run again.
            _cachedAddEntities.clear();
        }
    }

private:
    // Filled by NewAddEntity and emptied at the end of Write, so it carries nothing from one run
    // to the next.
    std::vector<int> _cachedAddEntities;
};

using AddBuffIncreaseAggravationAction = ModifierBuffAction<AggravationRow>;
using AddBuffIncreaseMitigationAction = ModifierBuffAction<MitigationRow>;

// Rows of the buffs written once per target: the request type, the task name and the fields
// beyond the common ones. Requests with a source name the own fighter; a task has a uniqueName
// field exactly when its request has one.
struct DamageClampRow {
    using Request = AddBuffDamageClamp;
    static constexpr const char* kName = "AddBuffDamageClampAction";
    // Fill copies the flag together with the option, the multiplier and the constant of its side,
    // whether the flag is on or off.
    bt::SharedBool useVariableMax;
    // A plain field and not a shared variable, so it is set on the task itself and cannot follow a
    // tree variable.
    VariableOption variableMax = VariableOption::CurrentHP;
    bt::SharedFloat multiplierMax;
    bt::SharedFloat constantMax;
    bt::SharedBool useVariableMin;
    VariableOption variableMin = VariableOption::CurrentHP;
    bt::SharedFloat multiplierMin;
    bt::SharedFloat constantMin;

    void Fill(Request& request) const;
    template <class T>
    static void ReflectFields(engine::TypeBuilder<T>& type) {
        type.template Field<bt::SharedBool>("useVariableMax", &DamageClampRow::useVariableMax);
        type.template Field<VariableOption>("variableMax", &DamageClampRow::variableMax);
        type.template Field<bt::SharedFloat>("multiplierMax", &DamageClampRow::multiplierMax);
        type.template Field<bt::SharedFloat>("constantMax", &DamageClampRow::constantMax);
        type.template Field<bt::SharedBool>("useVariableMin", &DamageClampRow::useVariableMin);
        type.template Field<VariableOption>("variableMin", &DamageClampRow::variableMin);
        type.template Field<bt::SharedFloat>("multiplierMin", &DamageClampRow::multiplierMin);
        type.template Field<bt::SharedFloat>("constantMin", &DamageClampRow::constantMin);
    }
};

// Has no data beyond the common fields. The empty Fill and ReflectFields have to stay, because
// PerTargetBuffAction calls both on every row.
struct DamageClampInvalidRow {
    using Request = AddBuffDamageClampInvalid;
    static constexpr const char* kName = "AddBuffDamageClampInvalidAction";
    void Fill(Request&) const {}
    template <class T>
    static void ReflectFields(engine::TypeBuilder<T>&) {}
};

struct LockHPRow {
    using Request = AddBuffLockHP;
    static constexpr const char* kName = "AddBuffLockHPAction";
    bt::SharedFloat minimumHP;

    // Runs once per member, so the variable is read again for each request.
    void Fill(Request& request) const { request.minimumHP = minimumHP.Value(); }
    template <class T>
    static void ReflectFields(engine::TypeBuilder<T>& type) {
        type.template Field<bt::SharedFloat>("minimumHP", &LockHPRow::minimumHP);
    }
};

struct DamageThresholdGuardRow {
    using Request = AddBuffDamageThresholdGuard;
    static constexpr const char* kName = "AddBuffDamageThresholdGuardAction";
    bt::SharedFloat damageThreshold;
    bt::SharedBool resetProgress;

    // The task keeps no progress of its own; resetProgress is merely handed on with the threshold.
    void Fill(Request& request) const {
        request.damageThreshold = damageThreshold.Value();
        request.resetProgress = resetProgress.Value();
    }
    template <class T>
    static void ReflectFields(engine::TypeBuilder<T>& type) {
        type.template Field<bt::SharedFloat>("damageThreshold", &DamageThresholdGuardRow::damageThreshold);
        type.template Field<bt::SharedBool>("resetProgress", &DamageThresholdGuardRow::resetProgress);
    }
};

struct InjuryInvalidRow {
    using Request = AddBuffInjuryInvalid;
    static constexpr const char* kName = "AddBuffInjuryInvalidAction";
    // InjuryInvalid bits.
    int typeValue = 0;

    // A typeValue of 0 is not filtered out: the request is still written, with no bit set.
    void Fill(Request& request) const { request.value = typeValue; }
    template <class T>
    static void ReflectFields(engine::TypeBuilder<T>& type) {
        type.template Field<int>("typeValue", &InjuryInvalidRow::typeValue);
    }
};

struct MarkRow {
    using Request = AddBuffMark;
    static constexpr const char* kName = "AddBuffMarkAction";
    // BuffMarkStatus bits.
    int markValue = 0;

    // The task's markValue lands in the request member called value, with its bits unchanged.
    void Fill(Request& request) const { request.value = markValue; }
    template <class T>
    static void ReflectFields(engine::TypeBuilder<T>& type) {
        type.template Field<int>("markValue", &MarkRow::markValue);
    }
};

// The one per-target kind that skips members that are not live fighters.
struct ResistanceMarkRow {
    using Request = AddResistanceBuffMark;
    static constexpr const char* kName = "AddResistanceBuffMarkAction";
    // PerTargetBuffAction asks whether this member exists and never reads its value. Setting it to
    // false would therefore keep the filter on; removing the member is what lifts it.
    static constexpr bool kLiveFightersOnly = true;
    // BuffMarkStatus bits.
    int markValue = 0;
    BuffMarkCheckOption checkOption = BuffMarkCheckOption::Any;

    // The option travels with the bits and is not evaluated here, so a live member gets a request
    // whatever marks it carries.
    void Fill(Request& request) const {
        request.value = markValue;
        request.checkOption = checkOption;
    }
    template <class T>
    static void ReflectFields(engine::TypeBuilder<T>& type) {
        type.template Field<int>("markValue", &ResistanceMarkRow::markValue);
        type.template Field<BuffMarkCheckOption>("checkOption", &ResistanceMarkRow::checkOption);
    }
};

struct StackRow {
    using Request = AddBuffStack;
    static constexpr const char* kName = "AddBuffStackAction";
    // A field of this row, separate from the uniqueName that the action itself holds.
    bt::SharedString stackName;
    bt::SharedFloat stackValue;

    void Fill(Request& request) const {
        request.stackName = stackName.Value();
        request.stackValue = stackValue.Value();
    }
    template <class T>
    static void ReflectFields(engine::TypeBuilder<T>& type) {
        type.template Field<bt::SharedString>("stackName", &StackRow::stackName);
        type.template Field<bt::SharedFloat>("stackValue", &StackRow::stackValue);
    }
};

// Keeps increase in the row, because PerTargetBuffAction has no value field, and so applies the
// sign rule itself in Fill.
struct SheetSkillRow : RevertibleValue {
    using Request = AddBuffSheetSkill;
    static constexpr const char* kName = "AddBuffSheetSkillAction";
    SkillOption skillOption = SkillOption::Skill01;
    // A column of the skill row.
    bt::SharedString rowkey;
    bt::SharedFloat increase;

    void Fill(Request& request) const {
        request.skillOption = skillOption;
        request.rowkey = rowkey.Value();
        // Signed for each member: an increase of 0.5 with revertToDecrease on is written as -0.5
        // in every request.
        request.increase_inner = Signed(increase.Value());
    }
    template <class T>
    static void ReflectFields(engine::TypeBuilder<T>& type) {
        type.template Field<SkillOption>("skillOption", &SheetSkillRow::skillOption);
        type.template Field<bt::SharedString>("rowkey", &SheetSkillRow::rowkey);
        type.template Field<bt::SharedFloat>("increase", &SheetSkillRow::increase);
        // Needed because this function hides the base's version; revertToDecrease would otherwise
        // act in Fill without being a registered field.
        RevertibleValue::ReflectFields(type);
    }
};

// A buff written as one request per member of the target set, in place order.
template <class Row>
class PerTargetBuffAction : public BuffRequestTask<typename Row::Request>, public Row {
    using Request = typename Row::Request;
    // Found from the request type at compile time and used for both the registration and the copy,
    // so the two agree. Where it is false, the uniqueName member below still exists but is neither
    // registered nor copied.
    static constexpr bool kHasUniqueName = requires(Request r) { r.uniqueName; };

public:
    // Copied without a compile-time test, so every request type used with this template must have
    // a duration.
    bt::SharedFloat duration;
    bt::SharedString uniqueName;

    static void Reflect(engine::TypeBuilder<PerTargetBuffAction>& type) {
        type.Name(std::string(kTaskNamespace) + Row::kName).template Base<BaseAction>();
        PerTargetBuffAction::ReflectTarget(type);
        type.Field("duration", &PerTargetBuffAction::duration);
        if constexpr (kHasUniqueName) type.Field("uniqueName", &PerTargetBuffAction::uniqueName);
        Row::ReflectFields(type);
    }

protected:
    void Write() override {
        this->Members().ForEach([this](int member) {
            if constexpr (requires { Row::kLiveFightersOnly; }) {
                // Leaves the lambda for this member and not the whole run. It stands before
                // NewRequestFor so that a skipped member leaves no empty request entity behind.
                if (!this->IsEntityFighterAndAlive(member)) return;
            }
            Request& request = this->template NewRequestFor<Request>(member);
            // Compiled in just for request types that have a sourceEntity; a row needs no code for
            // it.
            if constexpr (requires { request.sourceEntity; }) request.sourceEntity = this->entity;
            request.duration = duration.Value();
            if constexpr (kHasUniqueName) request.uniqueName = uniqueName.Value();
            // The row's own fields go in last, on top of the target, source and duration set
            // above.
            Row::Fill(request);
        });
    }
};

using AddBuffDamageClampAction = PerTargetBuffAction<DamageClampRow>;
using AddBuffDamageClampInvalidAction = PerTargetBuffAction<DamageClampInvalidRow>;
using AddBuffLockHPAction = PerTargetBuffAction<LockHPRow>;
using AddBuffDamageThresholdGuardAction = PerTargetBuffAction<DamageThresholdGuardRow>;
using AddBuffInjuryInvalidAction = PerTargetBuffAction<InjuryInvalidRow>;
using AddBuffMarkAction = PerTargetBuffAction<MarkRow>;
using AddResistanceBuffMarkAction = PerTargetBuffAction<ResistanceMarkRow>;
using AddBuffStackAction = PerTargetBuffAction<StackRow>;
using AddBuffSheetSkillAction = PerTargetBuffAction<SheetSkillRow>;

}  // namespace Project::BattleModule::BehaviourTasks
