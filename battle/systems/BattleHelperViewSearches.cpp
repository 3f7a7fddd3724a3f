// The target searches of BattleHelper that read the fighter views: the physics searches (hit
// collider -> view -> fighter) and the rule search (the searching fighter's side is its view's).

#include <cmath>
#include <vector>

#include "battle/core/BattleComponents.h"
#include "battle/core/BattleMath.h"
#include "battle/core/SharedData.h"
#include "battle/systems/BattleHelper.h"
#include "battle/view/fighters/FighterView.h"
#include "battle/view/fighters/FighterViewPool.h"
#include "battle/view/fighters/IBattleWorld.h"
#include "platform/core/Transform.h"
#include "platform/ecs/World.h"
#include "platform/physics2d/BoxCollider2D.h"
#include "platform/physics2d/CircleCollider2D.h"
#include "platform/physics2d/ContactFilter2D.h"
#include "platform/physics2d/PhysicsWorld.h"

namespace Project::BattleModule {
namespace {

// Both ring walks cover rings 0 to 9 inclusive: nearest-first counts 0, 1, up to 9, and
// farthest-first takes 9 - i, so 9, 8, down to 0.
constexpr int kFarthestRing = 9;

// Receives the overlap results of a physics search; emptied when the search ends.
std::vector<physics2d::Collider2D*>& ColliderScratch() {
    // One list serves both physics searches, which saves an allocation per call but means a search
    // must be done with it before another one starts.
    static std::vector<physics2d::Collider2D*> colliders;
    return colliders;
}

// The members of the rule search's rings.
BattleHelper::FighterSet& RingScratch() {
    // Shared in the same way, so ByRings must not be entered again from inside its own walk.
    static BattleHelper::FighterSet members;
    return members;
}

// The shared trigger the handle names in the battle's physics world (the view pool's), or null.
template <class Collider>
Collider* SharedTrigger(const SharedData& shared, physics2d::ColliderHandle handle) {
    // Each link may be missing, and a gap anywhere gives null; the physics searches then return
    // without adding to the results.
    const FighterViewPool* pool = shared.fighterViewPool.get();
    auto* battle = pool != nullptr ? dynamic_cast<IBattleWorld*>(pool->battleWorld.get()) : nullptr;
    const physics2d::PhysicsWorld* physics = battle != nullptr ? battle->GetPhysicsWorld() : nullptr;
    return physics != nullptr ? physics->GetCollider<Collider>(handle) : nullptr;
}

// Places a shared trigger at a ground point, turned by -rotateAngle about the plane's normal,
// queries what overlaps it into the scratch list and disables it again.
std::vector<physics2d::Collider2D*>& OverlapAt(physics2d::Collider2D& trigger, engine::Transform* triggerTransform,
                                               const glm::vec3& position, float rotateAngle) {
    // The physics plane is x/y while the ground is x/z, so world z becomes physics y and height is
    // dropped: (3, 1, 7) is queried at (3, 7).
    const glm::vec2 point(position.x, position.z);
    if (triggerTransform != nullptr) {
        triggerTransform->SetPosition({point.x, point.y, 0.0f});
        triggerTransform->SetEulerAngles({0.0f, 0.0f, -rotateAngle});
    }
    trigger.SetPosition(point);
    trigger.SetRotation(-rotateAngle);
    // Enabled just for the query, after the pose is set, so the trigger does not stay active in
    // the physics world between searches.
    trigger.SetEnabled(true);
    std::vector<physics2d::Collider2D*>& colliders = ColliderScratch();
    trigger.OverlapCollider(physics2d::ContactFilter2D::NoFilter(), colliders);
    trigger.SetEnabled(false);
    return colliders;
}

// A fighter without a radius component counts as a point.
float RadiusOf(const SharedData& shared, int entity) {
    return shared.FighterRadiusPool->Has(entity) ? shared.FighterRadiusPool->Get(entity).value : 0.0f;
}

// The edge distance the ring rules compare, between the searching fighter (at p, radius r)
// and a member.
enum class Measure { Full, X, Z };

// Takes the centre distance, along one axis or in full 3D, less both radii, with overlap clamped
// to 0. For centres (0, 0, 0) and (3, 0, 4) with radii 0.5 and 1, Full gives 5 - 1.5 = 3.5, X
// gives 1.5 and Z gives 2.5.
float EdgeDistance(Measure measure, const glm::vec3& p, float r, const glm::vec3& q, float radius) {
    float centres = 0.0f;
    switch (measure) {
        case Measure::Full: {
            const glm::vec3 d = q - p;
            centres = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
            break;
        }
        case Measure::X: centres = std::fabs(q.x - p.x); break;
        case Measure::Z: centres = std::fabs(q.z - p.z); break;
    }
    return BattleMath::Max(centres - r - radius, 0.0f);
}

// The inputs of one rule search, gathered so the rules can share them. It holds references, so it
// must not outlive the call, and FindSpecifyTarget fills it by position, so reordering the fields
// means reordering that list too.
struct RuleSearch {
    ecs::World& world;
    SharedData& shared;
    int self;
    Party selfParty;
    SearchPhaseSpace phaseSpace;
    bool includeWorldBoss;
    int cell;
    glm::vec3 position;
    float radius;

    // A random opponent of the first cell (nearest or farthest Manhattan distance first) that
    // has one.
    int OpponentByCells(bool nearest) const {
        // Borrowed from the pool and handed back below, which is why a hit ends the loops instead
        // of returning at once.
        IntList* cells = IntListPool::Allocate();
        int found = -1;
        for (int i = 0; i <= kFarthestRing && found == -1; ++i) {
            cells->clear();
            BattleHelper::GetCellsByManhattanDistance(cell, nearest ? i : kFarthestRing - i, *cells,
                                                      selfParty == Party::Enemy);
            for (const int c : *cells) {
                // The pick is random only within one cell; the order of the list decides between
                // cells of equal distance.
                found = BattleHelper::RandomEntityFromCell(shared, SearchCharacterOption::Both,
                                                           SearchPartyOption::Opponent, selfParty, phaseSpace, c);
                if (found != -1) break;
            }
        }
        IntListPool::Recycle(cells);
        return found;
    }

    // The member with the smallest (or largest) edge distance on the first ring, nearest or
    // farthest first, that has one; the first one added stays on a tie.
    int ByRings(SearchPartyOption party, Measure measure, bool nearest) const {
        BattleHelper::FighterSet& members = RingScratch();
        // The ring is settled before the distance: with nearest first, a member on ring 1 at edge
        // distance 0.8 wins over a wider one on ring 2 at 0.3, which is not even measured.
        for (int i = 0; i <= kFarthestRing; ++i) {
            members.Clear();
            BattleHelper::filterCharactersOffset(shared, SearchCharacterOption::Both, party, selfParty, phaseSpace,
                                                 members, cell, nearest ? i : kFarthestRing - i);
            int best = -1;
            float bestDistance = 0.0f;
            members.ForEach([&](int member) {
                // Keeps an ally search from answering with the searcher itself.
                if (member == self) return;
                if (!includeWorldBoss && shared.TagWorldBossPool->Has(member)) return;
                const engine::Transform* transform = shared.FighterTransformPool->Get(member).transform.get();
                if (transform == nullptr) return;
                const float e = EdgeDistance(measure, position, radius, transform->position(), RadiusOf(shared, member));
                // The test for -1 admits the first candidate whatever its distance. The strict
                // comparisons keep the earlier one on a tie, as between two members that both
                // overlap the searcher and so measure 0.
                if (best == -1 || (nearest ? e < bestDistance : e > bestDistance)) {
                    best = member;
                    bestDistance = e;
                }
            });
            if (best != -1) {
                members.Clear();
                return best;
            }
        }
        members.Clear();
        return -1;
    }

    // Even the searcher has to meet the phase and world boss conditions, so this rule can also
    // find nobody.
    int Self() const {
        if (!BattleHelper::CheckPhaseMatch(shared, self, phaseSpace)) return -1;
        if (!includeWorldBoss && shared.TagWorldBossPool->Has(self)) return -1;
        return self;
    }
};

}  // namespace

// Maps hit colliders to fighters and adds those that match. The results are added to, not cleared,
// so entries the caller already had are left alone.
void BattleHelper::filterOptions(const SharedData& sharedData, const std::vector<physics2d::Collider2D*>& colliders,
                                 SearchCharacterOption characterOption, SearchPartyOption partyOption, Party selfParty,
                                 SearchPhaseSpace phaseSpace, bool includeWorldBoss, FighterSet& results) {
    const FighterViewPool* pool = sharedData.fighterViewPool.get();
    if (pool == nullptr) return;
    for (const physics2d::Collider2D* collider : colliders) {
        FighterView* view = nullptr;
        if (!pool->TryGetFighterWithHit(collider, view)) continue;
        const int entity = view->fighterEntity();
        if (MatchesOptions(sharedData, entity, characterOption, partyOption, selfParty, phaseSpace, includeWorldBoss))
            results.Add(entity);
    }
}

// Finds the fighters in a circular sector: the whole circle is queried, then colliders outside the
// clip angle are cut before the rest are matched against the options.
void BattleHelper::SearchCharactersByCircle(ecs::World&, SharedData& sharedData, const glm::vec3& position,
                                            float radius, float rotateAngle, float clipAngle,
                                            SearchCharacterOption characterOption, SearchPartyOption partyOption,
                                            Party selfParty, SearchPhaseSpace phaseSpace, bool includeWorldBoss,
                                            FighterSet& results) {
    auto* circle = SharedTrigger<physics2d::CircleCollider2D>(sharedData, sharedData.circleTemp);
    if (circle == nullptr) return;
    circle->SetRadius(radius);
    std::vector<physics2d::Collider2D*>& colliders =
        OverlapAt(*circle, sharedData.circleTempTransform.get(), position, rotateAngle);
    const glm::vec2 centre(position.x, position.z);
    const glm::vec2 axis = SearchAxis(rotateAngle);
    // The clip angle is the full opening, split evenly around the axis: 90 keeps directions up to
    // and including 45 to either side.
    const float halfClip = clipAngle * 0.5f;
    // Walks backwards so that an erase shifts only elements already tested.
    for (std::size_t i = colliders.size(); i-- > 0;) {
        // Measured to the collider's position, so one that reaches into the sector with its edge
        // alone is dropped.
        if (Angle(colliders[i]->position() - centre, axis) > halfClip)
            colliders.erase(colliders.begin() + static_cast<std::ptrdiff_t>(i));
    }
    filterOptions(sharedData, colliders, characterOption, partyOption, selfParty, phaseSpace, includeWorldBoss, results);
    colliders.clear();
}

// Needs no angle cut, since the turned box is itself the search area.
void BattleHelper::SearchCharactersByRect(ecs::World&, SharedData& sharedData, const glm::vec3& position,
                                          float rotateAngle, float width, float length,
                                          SearchCharacterOption characterOption, SearchPartyOption partyOption,
                                          Party selfParty, SearchPhaseSpace phaseSpace, bool includeWorldBoss,
                                          FighterSet& results) {
    auto* box = SharedTrigger<physics2d::BoxCollider2D>(sharedData, sharedData.boxTemp);
    if (box == nullptr) return;
    // Before the turn, width lies along world x and length along world z.
    box->SetSize({width, length});
    std::vector<physics2d::Collider2D*>& colliders =
        OverlapAt(*box, sharedData.boxTempTransform.get(), position, rotateAngle);
    filterOptions(sharedData, colliders, characterOption, partyOption, selfParty, phaseSpace, includeWorldBoss, results);
    colliders.clear();
}

// Checks what the rules need, then hands over to one RuleSearch method; -1 stands for a failed
// check as well as for no match.
int BattleHelper::FindSpecifyTarget(ecs::World& world, SharedData& sharedData, int selfEntity,
                                    SpecifyTarget specifyTarget, SearchPhaseSpace phaseSpace, bool includeWorldBoss) {
    if (!IsEntityFighterAndAlive(world, selfEntity)) return -1;
    const FighterTransform& fighter = sharedData.FighterTransformPool->Get(selfEntity);
    // Rings are counted from this cell; the check also applies to the Self rule, which uses no
    // ring.
    if (fighter.cellIndex == -1) return -1;
    const int rule = static_cast<int>(specifyTarget);
    // The enum may hold a number that names no rule; those outside Self to FarthestZOpponent stop
    // here.
    if (rule < static_cast<int>(SpecifyTarget::Self) || rule > static_cast<int>(SpecifyTarget::FarthestZOpponent)) return -1;
    const FighterView* view = fighter.view.get();
    const engine::Transform* transform = fighter.transform.get();
    if (view == nullptr || transform == nullptr) return -1;
    const RuleSearch search{world,        sharedData,        selfEntity,
                            view->fighterParty(), phaseSpace, includeWorldBoss,
                            fighter.cellIndex,    transform->position(), RadiusOf(sharedData, selfEntity)};
    switch (specifyTarget) {
        case SpecifyTarget::Self: return search.Self();
        case SpecifyTarget::NearestOpponent: return search.OpponentByCells(true);
        case SpecifyTarget::FarthestOpponent: return search.OpponentByCells(false);
        case SpecifyTarget::NearestAlly: return search.ByRings(SearchPartyOption::Ally, Measure::Full, true);
        case SpecifyTarget::FarthestAlly: return search.ByRings(SearchPartyOption::Ally, Measure::Full, false);
        case SpecifyTarget::NearestXOpponent: return search.ByRings(SearchPartyOption::Opponent, Measure::X, true);
        case SpecifyTarget::FarthestXOpponent: return search.ByRings(SearchPartyOption::Opponent, Measure::X, false);
        case SpecifyTarget::NearestZOpponent: return search.ByRings(SearchPartyOption::Opponent, Measure::Z, true);
        case SpecifyTarget::FarthestZOpponent: return search.ByRings(SearchPartyOption::Opponent, Measure::Z, false);
        case SpecifyTarget::None: break;
    }
    return -1;
}

}  // namespace Project::BattleModule
