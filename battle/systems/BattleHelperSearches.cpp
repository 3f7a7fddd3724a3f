/*
 * Finds living characters inside a circle sector or a rotated rectangle on the ground and adds
 * those that match the query's options to the caller's set. Both searches run in two stages:
 * ForEachAliveCharacter feeds a shape test that fills a pooled scratch list, then
 * filterOptionsWithoutCollider checks phase, kind, party and world boss tag. Height plays no part,
 * since only x and z offsets are used. Angles come in as degrees, with 0 pointing along +z.
 */
#include <cmath>

#include "battle/core/BattleComponents.h"
#include "battle/core/BattleMath.h"
#include "battle/core/SharedData.h"
#include "battle/systems/BattleHelper.h"
#include "platform/core/Transform.h"
#include "platform/ecs/World.h"

namespace Project::BattleModule {
namespace {

constexpr float kDegreesToRadians = 0.017453292f;
constexpr float kRadiansToDegrees = 57.29578f;

// A pooled list handed back when the search ends.
class ScratchList {
public:
    // Taken here and returned in the destructor, so the list goes back even when a search is left
    // by an exception. Copying is disabled because two owners would recycle the same list twice.
    ScratchList() : list_(IntListPool::Allocate()) {}
    ~ScratchList() { IntListPool::Recycle(list_); }
    ScratchList(const ScratchList&) = delete;
    ScratchList& operator=(const ScratchList&) = delete;
    IntList& operator*() { return *list_; }

private:
    IntList* list_;
};

// Visits every alive character of the battle with its ground offset (x, z) from `origin` and
// its radius.
template <class Visitor>
void ForEachAliveCharacter(ecs::World& world, const SharedData& shared, const glm::vec3& origin, Visitor&& visit) {
    // Without the filter there is nobody to visit, and the search ends with no hits.
    if (shared.allCharactersFilter == nullptr) return;
    for (const int entity : *shared.allCharactersFilter) {
        if (!BattleHelper::IsEntityFighterAndAlive(world, entity)) continue;
        const engine::Transform* transform = shared.FighterTransformPool->Get(entity).transform.get();
        if (transform == nullptr) continue;
        const glm::vec3 p = transform->position();
        // A character without a radius component is treated as a point.
        const float radius = shared.FighterRadiusPool->Has(entity) ? shared.FighterRadiusPool->Get(entity).value : 0.0f;
        visit(entity, p.x - origin.x, p.z - origin.z, radius);
    }
}

}  // namespace

// Unsigned angle between two vectors in degrees, from 0 to 180, so it doesn't tell left from
// right. A zero-length vector gives 0, which the circle search relies on.
float BattleHelper::Angle(glm::vec2 from, glm::vec2 to) {
    // Multiplying the squared lengths first means one square root gives the product of both
    // lengths. For (1, 0) and (0, 2) that is sqrt(1 * 4) = 2, the dot product is 0 and the angle
    // 90.
    const float squares = (from.x * from.x + from.y * from.y) * (to.x * to.x + to.y * to.y);
    const float denominator = static_cast<float>(std::sqrt(static_cast<double>(squares)));
    if (denominator < 1e-15f) return 0.0f;
    // Rounding can push the quotient slightly past 1, where acos would return NaN.
    const float cosine = BattleMath::Clamp((from.x * to.x + from.y * to.y) / denominator, -1.0f, 1.0f);
    return static_cast<float>(std::acos(static_cast<double>(cosine))) * kRadiansToDegrees;
}

// Unit direction of a heading, with world x in x and world z in y. 0 degrees gives (0, 1) and 90
// degrees gives (1, 0), so the angle grows from +z towards +x.
glm::vec2 BattleHelper::SearchAxis(float rotateAngle) {
    const double theta = static_cast<double>(rotateAngle * kDegreesToRadians);
    return {static_cast<float>(std::sin(theta)), static_cast<float>(std::cos(theta))};
}

// The two phase tags are tested separately. All needs at least one of them, so an entity with
// neither fails whatever the option.
bool BattleHelper::CheckPhaseMatch(const SharedData& sharedData, int entity, SearchPhaseSpace phaseSpace) {
    const bool combat = sharedData.TagSpaceCombatPool->Has(entity);
    const bool affect = sharedData.TagSpaceAffectPool->Has(entity);
    switch (phaseSpace) {
        case SearchPhaseSpace::Combat: return combat;
        case SearchPhaseSpace::Affect: return affect;
        case SearchPhaseSpace::All: return combat || affect;
    }
    return false;
}

bool BattleHelper::CheckCharacterMatch(const SharedData& sharedData, int entity, SearchCharacterOption characterOption) {
    switch (characterOption) {
        case SearchCharacterOption::Troop: return sharedData.TagTroopPool->Has(entity);
        case SearchCharacterOption::Hero: return sharedData.TagHeroPool->Has(entity);
        case SearchCharacterOption::Both: return sharedData.TagTroopPool->Has(entity) || sharedData.TagHeroPool->Has(entity);
    }
    return false;
}

// An entity without a FighterProperty never matches. Both accepts whatever party the entity has,
// while Ally and Opponent fail unless both parties are Player or Enemy.
bool BattleHelper::CheckPartyMatch(const SharedData& sharedData, int entity, SearchPartyOption partyOption,
                                   Party selfParty) {
    if (!sharedData.FighterPropertyPool->Has(entity)) return false;
    const Party party = sharedData.FighterPropertyPool->Get(entity).party;
    switch (partyOption) {
        case SearchPartyOption::Both: return true;
        case SearchPartyOption::Opponent:
            return (selfParty == Party::Player && party == Party::Enemy) ||
                   (selfParty == Party::Enemy && party == Party::Player);
        case SearchPartyOption::Ally:
            return (selfParty == Party::Player && party == Party::Player) ||
                   (selfParty == Party::Enemy && party == Party::Enemy);
    }
    return false;
}

// The checks are joined, so one failure is enough to reject. Setting includeWorldBoss only lifts
// the first exclusion; a world boss must still match phase, kind and party.
bool BattleHelper::MatchesOptions(const SharedData& sharedData, int entity, SearchCharacterOption characterOption,
                                  SearchPartyOption partyOption, Party selfParty, SearchPhaseSpace phaseSpace,
                                  bool includeWorldBoss) {
    if (!includeWorldBoss && sharedData.TagWorldBossPool->Has(entity)) return false;
    return CheckPhaseMatch(sharedData, entity, phaseSpace) && CheckCharacterMatch(sharedData, entity, characterOption) &&
           CheckPartyMatch(sharedData, entity, partyOption, selfParty);
}

// Adds matches to results without clearing it, so several searches can gather into one set.
void BattleHelper::filterOptionsWithoutCollider(const SharedData& sharedData, const IntList& entities,
                                                SearchCharacterOption characterOption, SearchPartyOption partyOption,
                                                Party selfParty, SearchPhaseSpace phaseSpace, bool includeWorldBoss,
                                                FighterSet& results) {
    for (const int entity : entities) {
        if (MatchesOptions(sharedData, entity, characterOption, partyOption, selfParty, phaseSpace, includeWorldBoss))
            results.Add(entity);
    }
}

// Keeps characters whose body touches the circle and whose centre lies in the sector of clipAngle
// degrees around the heading. The body's radius extends the reach but doesn't widen the sector.
void BattleHelper::SearchCharactersByLogicCircle(ecs::World& world, SharedData& sharedData, const glm::vec3& center,
                                                 float radius, float rotateAngle, float clipAngle,
                                                 SearchCharacterOption characterOption, SearchPartyOption partyOption,
                                                 Party selfParty, SearchPhaseSpace phaseSpace, bool includeWorldBoss,
                                                 FighterSet& results) {
    const glm::vec2 axis = SearchAxis(rotateAngle);
    const float halfClip = clipAngle * 0.5f;
    ScratchList inside;
    ForEachAliveCharacter(world, sharedData, center, [&](int entity, float dx, float dz, float r) {
        // The circles touch when the centres are no further apart than both radii together.
        // Comparing squares spares the root for misses: radius 3 and body 1 give 16, so an offset
        // of 3.5 (12.25) is a hit.
        const float reach = r + radius;
        const float squared = dx * dx + dz * dz;
        if (squared > reach * reach) return;
        const float length = std::sqrt(squared);
        // A character on the centre has no direction. The zero vector makes Angle return 0, so it
        // passes for any clip angle that isn't negative, and the division by zero is avoided.
        const glm::vec2 direction = length > 0.00001f ? glm::vec2(dx / length, dz / length) : glm::vec2(0.0f);
        // Half the clip lies on either side of the axis: 90 keeps up to 45 degrees each way, and
        // 360 keeps everyone.
        if (Angle(direction, axis) > halfClip) return;
        (*inside).push_back(entity);
    });
    filterOptionsWithoutCollider(sharedData, *inside, characterOption, partyOption, selfParty, phaseSpace,
                                 includeWorldBoss, results);
}

// Keeps characters whose body touches a rectangle centred on position, with length running along
// the heading and width across it.
void BattleHelper::SearchCharactersByLogicRect(ecs::World& world, SharedData& sharedData, const glm::vec3& position,
                                               float rotateAngle, float width, float length,
                                               SearchCharacterOption characterOption, SearchPartyOption partyOption,
                                               Party selfParty, SearchPhaseSpace phaseSpace, bool includeWorldBoss,
                                               FighterSet& results) {
    const double theta = static_cast<double>(rotateAngle * kDegreesToRadians);
    const float c = static_cast<float>(std::cos(theta));
    const float s = static_cast<float>(std::sin(theta));
    const float halfWidth = width * 0.5f;
    const float halfLength = length * 0.5f;
    ScratchList inside;
    ForEachAliveCharacter(world, sharedData, position, [&](int entity, float dx, float dz, float r) {
        // Turns the offset into the rectangle's own frame, so the test below can treat it as
        // unrotated. The along axis (s, c) is the direction SearchAxis gives for the same angle.
        const float across = c * dx - s * dz;
        const float along = s * dx + c * dz;
        // Clamping finds the nearest point of the rectangle, and du and dw are what remains; both
        // are 0 inside. With width 2, no rotation and an offset of 1.5 in x, du is 1.5 - 1 = 0.5,
        // so a body of radius 0.5 just touches.
        const float du = across - BattleMath::Clamp(across, -halfWidth, halfWidth);
        const float dw = along - BattleMath::Clamp(along, -halfLength, halfLength);
        if (du * du + dw * dw <= r * r) (*inside).push_back(entity);
    });
    filterOptionsWithoutCollider(sharedData, *inside, characterOption, partyOption, selfParty, phaseSpace,
                                 includeWorldBoss, results);
}

}  // namespace Project::BattleModule
