/*
 * Fills the effect and projectile pools ahead of use and empties them again, with the amounts
 * taken from the fighter views now in use. Effects come either from the object reference table by
 * key, with one copy for each member of the largest party, or from the views' own dependency
 * lists, with one copy per listing. Templates are registered under their object's name before
 * copies are made, and that name is also what decides which effects may be released. Effect
 * operations need the effect manager, so most of them throw until the world has been initialised.
 */
#include <algorithm>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "battle/view/effects/EffectManager.h"
#include "battle/view/effects/EffectModule.h"
#include "battle/view/effects/EffectPoolManager.h"
#include "battle/view/fighters/FighterView.h"
#include "battle/world/BattleWorld.h"
#include "foundation/scene/ObjectReference.h"
#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "platform/core/OrderedMap.h"

namespace Project::BattleModule {
namespace {

// Idle world copies of an effect name.
int PooledCopies(const EffectManager& effects, const std::string& name) {
    const auto* stack = effects.worldEffectPool().pools.get(name);
    return stack ? static_cast<int>(stack->size()) : 0;
}

// Pools up to `count` world copies of a registered name (never more than `count` idle) and
// answers how many it made.
int PrewarmWorldCopies(EffectManager& effects, const std::string& name, int count) {
    // Counting before and after gives the number really made: when the pool is topped up from 2
    // idle copies to 5, the answer is 3.
    const int before = PooledCopies(effects, name);
    effects.PrewarmWorldEffectPool(name, count, count);
    return PooledCopies(effects, name) - before;
}

}  // namespace

EffectManager& BattleWorld::requireEffects(const char* operation) const {
    if (!effectManager) throw std::logic_error(std::string("BattleWorld::") + operation + " before Initialize");
    return *effectManager;
}

int BattleWorld::MaxNumberOfMembersInFighterParty() const {
    std::map<Party, int> members;
    int largest = 0;
    // The map starts a new party at 0, and the maximum is kept as the counts rise: Player, Enemy,
    // Player gives 1, 1, 2 and the answer 2. With no views in use it is 0.
    for (const FighterView* view : viewsInUse()) largest = std::max(largest, ++members[view->fighterParty()]);
    return largest;
}

// An empty answer means that the key was not found and nothing was registered; callers skip such a
// key and go on. The key may differ from the object's name, and it is the name that later calls
// must use.
std::string BattleWorld::registerReferencedEffect(EffectManager& effects, const std::string& key) {
    Morvant::Tools::ObjectReference* table = objectReference.get();
    EffectModule* effect = table ? table->GetObjectAsComponent<EffectModule>(key) : nullptr;
    if (!effect) {
        engine::Debug::LogWarning("[BattleWorld] Failed on perwarm effect from object reference: key(" + key + ") not found.");
        return {};
    }
    std::string name = effect->gameObject()->name();
    effects.AddWorldEffectTemplate(name, effect);
    return name;
}

void BattleWorld::PrewarmEffectInObjectReference(const std::vector<std::string>& keys) {
    EffectManager& effects = requireEffects("PrewarmEffectInObjectReference");
    // Sized so that every member of the largest party can show the effect at once.
    const int members = MaxNumberOfMembersInFighterParty();
    for (const std::string& key : keys) {
        const std::string name = registerReferencedEffect(effects, key);
        if (!name.empty()) effects.PrewarmWorldEffectPool(name, members, members);
    }
}

// The keys are taken by value because the coroutine can still be reading them after the caller's
// own list is gone.
engine::Task<void> BattleWorld::PrewarmEffectInObjectReferenceAsync(std::vector<std::string> keys) {
    // This copy keeps the manager alive across the waits, even if the world lets go of its own.
    const std::shared_ptr<EffectManager> effects = effectManager;
    if (!effects) throw std::logic_error("BattleWorld::PrewarmEffectInObjectReferenceAsync before Initialize");
    const engine::Ref<BattleWorld> self(this);
    const int members = MaxNumberOfMembersInFighterParty();
    for (const std::string& key : keys) {
        // Looked up anew for each key, since the world may disappear during the previous wait; the
        // remaining keys are then dropped.
        BattleWorld* world = self.get();
        if (!world) co_return;
        const std::string name = world->registerReferencedEffect(*effects, key);
        if (!name.empty()) co_await effects->PrewarmWorldEffectPoolAsync(name, members, members);
    }
}

int BattleWorld::PrewarmEffects(const std::vector<FighterView*>& views) {
    EffectManager& effects = requireEffects("PrewarmEffectsForAllUsingFighters");
    // By object name, in order of first appearance: the first template and its entry count.
    struct Group {
        EffectModule* first;
        int entries;
    };
    engine::OrderedMap<std::string, Group> groups;
    for (const FighterView* view : views) {
        for (const auto& ref : view->EffectDependencies()) {
            EffectModule* effect = ref.get();
            if (!effect) continue;
            const std::string name = effect->gameObject()->name();
            // Each listing counts, also across views: two views that both list one effect give 2
            // copies. When different templates share a name, the first one seen is registered.
            if (Group* group = groups.get(name)) group->entries += 1;
            else groups.set(name, Group{effect, 1});
        }
    }
    int made = 0;
    for (const auto& [name, group] : groups) {
        effects.AddWorldEffectTemplate(name, group.first);
        made += PrewarmWorldCopies(effects, name, group.entries);
    }
    return made;
}

int BattleWorld::PrewarmProjectiles(const std::vector<FighterView*>& views) {
    FighterViewPool* pool = fighterViewPool.get();
    if (!pool) return 0;
    // Adds up what all views ask for, so one that needs 3 and another that needs 2 of the same
    // projectile lead to a single prewarm of 5.
    engine::OrderedMap<engine::Ref<engine::ObjectTemplate>, int> totals;
    for (const FighterView* view : views)
        for (const auto& [projectile, count] : view->ProjectileDependencies())
            if (projectile) totals[projectile] += count;
    int made = 0;
    for (const auto& [projectile, total] : totals) {
        const std::string name = projectile->name();
        // Read just before each prewarm, so that copies made for an earlier template with the same
        // name are not counted twice.
        const auto before = pool->unusedBehaviourCount(name);
        pool->PrewarmPool(projectile, total, total);
        made += static_cast<int>(pool->unusedBehaviourCount(name) - before);
    }
    return made;
}

BattleWorld::PrewarmCount BattleWorld::PrewarmEffectsForAllUsingFighters() {
    // Both steps work from the same list of views.
    const std::vector<FighterView*> views = viewsInUse();
    PrewarmCount count;
    count.effects = PrewarmEffects(views);
    count.projectiles = PrewarmProjectiles(views);
    return count;
}

void BattleWorld::ReleaseUnusedEffects(const std::vector<std::string>& exclude) {
    EffectManager& effects = requireEffects("ReleaseUnusedEffects");
    // An effect is kept if the caller names it or if a view in use depends on it.
    std::set<std::string> keep(exclude.begin(), exclude.end());
    for (const FighterView* view : viewsInUse())
        for (const auto& ref : view->EffectDependencies())
            if (const EffectModule* effect = ref.get()) keep.insert(effect->gameObject()->name());
    // The names are collected first and removed in one call, so no template is removed during the
    // walk over the keys.
    std::vector<std::string> unused;
    for (const std::string& name : effects.GetAllWroldEffectTemplateKeys())
        if (!keep.contains(name)) unused.push_back(name);
    effects.RemoveEffectTemplate(unused);
}

void BattleWorld::DisposeCharacterVisualize() {
    // Has to come first: it returns the views to the pool, and only unused ones are disposed of in
    // the next step.
    ClearFighters();
    if (auto* pool = fighterViewPool.get()) pool->DisposeUnusedCharacterPlayers();
    if (effectManager) effectManager->DisposeAllEffects();
}

}  // namespace Project::BattleModule
