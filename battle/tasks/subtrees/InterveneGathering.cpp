/*
 * Turns damage and heal requests into a list of plain records for the derived intervene tasks.
 * OnBound caches the filters, GatherRecords takes a pooled list and sends the runtime notification
 * to the matching Gather, and RecordOf copies each matched request. The list belongs to the task
 * until ReleaseRecords gives it back.
 */
#include "battle/tasks/subtrees/InterveneGathering.h"

namespace Project::BattleModule::BehaviourTasks {
namespace {

constexpr bool IsHeal(InterveneNotification n) {
    return n == InterveneNotification::DealHeal || n == InterveneNotification::AcceptHeal;
}

// The fighter of a request that a registration of kind N watches.
template <InterveneNotification N>
int PartyOf(const DealDamage& hit) {
    // For a hit from fighter 4 on fighter 7, the DealDamage kind yields 4 and the AcceptDamage
    // kind 7.
    return N == InterveneNotification::DealDamage ? hit.attacker : hit.hitter;
}
template <InterveneNotification N>
int PartyOf(const HealDamage& heal) {
    return N == InterveneNotification::DealHeal ? heal.healer : heal.recipient;
}

}  // namespace

// Covers a task destroyed while it still holds a list.
InterveneGathering::~InterveneGathering() { ReleaseRecords(); }

void InterveneGathering::OnBound() {
    dealDamageFilter = bound() ? &ecs().Filter<DealDamage, RemoveIntervene>().End() : nullptr;
    healDamageFilter = bound() ? &ecs().Filter<HealDamage, RemoveIntervene>().End() : nullptr;
}

void InterveneGathering::GatherRecords() {
    ReleaseRecords();
    // Allocated before the bound test, so an unbound task holds an empty list.
    interveneCachesList = InterveneCachesListPool::Allocate();
    if (!bound()) return;
    // The lambda receives the kind as a type, which lets Gather pick its pools at compile time. A
    // value outside the known kinds leaves the list empty.
    VisitInterveneKind(notification, [&]<InterveneNotification N>(InterveneKind<N>) { Gather<N>(); });
}

void InterveneGathering::ReleaseRecords() {
    if (!interveneCachesList) return;
    InterveneCachesListPool::Recycle(interveneCachesList);
    // Cleared so that a second call, such as the destructor after a normal end, does not recycle
    // the same list twice.
    interveneCachesList = nullptr;
}

const InterveneCachesList& InterveneGathering::records() const {
    static const InterveneCachesList kNone;
    return interveneCachesList ? *interveneCachesList : kNone;
}

template <InterveneNotification N>
void InterveneGathering::Gather() {
    using Request = std::conditional_t<IsHeal(N), HealDamage, DealDamage>;
    ecs::Filter* filter = IsHeal(N) ? healDamageFilter : dealDamageFilter;
    auto& registers = pool<Registrations<N>>();
    auto& datas = pool<RegistrationData<N>>();
    auto& requests = pool<Request>();
    const std::string& wanted = interveneName.Value();

    // Scratch list from the pool. No path may leave the function before the Recycle at its end.
    IntList* matched = IntListPool::Allocate();
    if (filter && registers.Has(entity) && registers.Get(entity).registerDataList) {
        const IntList& registrations = *registers.Get(entity).registerDataList;
        for (const int record : *filter) {
            // Each registration is tested by itself: two requests that both match two
            // registrations give four entries, in the order first, first, second, second.
            for (const int registration : registrations) {
                // The list may name a registration whose data component is gone; it is skipped.
                if (!datas.Has(registration)) continue;
                const RegistrationData<N>& data = datas.Get(registration);
                if (!wanted.empty() && wanted != data.interveneName) continue;
                // An isOnlySelf registration needs the own fighter on the watched side; the others
                // match whichever fighter is there.
                if (data.isOnlySelf && entity != PartyOf<N>(requests.Get(record))) continue;
                matched->push_back(record);
            }
        }
    }
    for (const int record : *matched) interveneCachesList->push_back(RecordOf<N>(record));
    IntListPool::Recycle(matched);
}

template <InterveneNotification N>
InterveneCaches InterveneGathering::RecordOf(int request) const {
    InterveneCaches c;
    // Only the fields of the chosen request type are filled; those of the other type keep their
    // defaults.
    if constexpr (IsHeal(N)) {
        const HealDamage& heal = pool<HealDamage>().Get(request);
        c.name = heal.name;
        c.sender = heal.healer;
        c.receiver = heal.recipient;
        c.healingResult = heal.healing;
    } else {
        const DealDamage& hit = pool<DealDamage>().Get(request);
        c.name = hit.name;
        c.sender = hit.attacker;
        c.receiver = hit.hitter;
        c.damageCriticleResult = hit.criticalResult;
        c.damageDodgeResult = hit.dodgeResult;
        c.damageImmuneResult = hit.immuneResult;
        c.damageResult = hit.damageResult;
        c.actualAppliedDamage = hit.actualAppliedDamage;
    }
    c.hasAddonAttack = pool<AddonAttack>().Has(request);
    c.hasAddonSkill = pool<AddonSkill>().Has(request);
    c.hasAddonMelee = pool<AddonMelee>().Has(request);
    c.hasAddonRanged = pool<AddonRanged>().Has(request);
    return c;
}

}  // namespace Project::BattleModule::BehaviourTasks
