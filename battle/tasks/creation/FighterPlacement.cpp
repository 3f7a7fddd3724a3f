/*
 * Places newly created fighters and hands them to the tree, for the tasks that create characters
 * and projectiles. The Place method of each datum type works out a position, and both end in
 * PlaceNewFighter; angles are set after that, and only with setRotation.
 */
#include "battle/tasks/creation/FighterPlacement.h"

#include "battle/core/FighterComponents.h"
#include "battle/core/SharedData.h"
#include "battle/systems/BattleHelper.h"
#include "battle/view/fighters/FighterView.h"
#include "platform/core/Transform.h"

namespace Project::BattleModule::BehaviourTasks {

// The transform has to move first, since the push body and the cell follow the new position.
void PlaceNewFighter(const SharedData& shared, int fighter, FighterView& view, const glm::vec3& position) {
    if (engine::Transform* transform = view.transformCached()) transform->SetPosition(position);
    view.SyncPhysicPosition();
    BattleHelper::CheckPositionCell(shared, fighter);
}

// The offset is turned even when setRotation is off. Position (2, 0, 0), angles (0, 0, 90) and
// offset (1, 0, 0) give (2, 1, 0).
void PlaceAtAngles(const SharedData& shared, int fighter, FighterView& view, const glm::vec3& position,
                   const glm::vec3& eulerAngles, const glm::vec3& offset, bool setRotation) {
    PlaceNewFighter(shared, fighter, view, position + engine::Transform::EulerToQuaternion(eulerAngles) * offset);
    if (setRotation)
        if (engine::Transform* transform = view.transformCached()) transform->SetEulerAngles(eulerAngles);
}

// With clearBeforeStore off, the entity joins those already in the set.
void StoreCreated(const SharedFighter& store, bool clearBeforeStore, int created) {
    if (store.IsNone()) return;
    FighterSet& set = store.Value()->Multiple();
    if (clearBeforeStore) set.Clear();
    set.Add(created);
}

void PositionDatum::Place(const SharedData& shared, int, int fighter, FighterView& view, const glm::vec3& offset,
                          bool setRotation) const {
    PlaceAtAngles(shared, fighter, view, datumPosition.Value(), datumEulerAngles.Value(), offset, setRotation);
}

// The base comes from the fighter's transform, but the turning from its view's direction. Without
// a direction the offset stays unturned and the new view keeps its angles; without a transform the
// base is the origin.
void TargetDatum::Place(const SharedData& shared, int datum, int fighter, FighterView& view, const glm::vec3& offset,
                        bool setRotation) const {
    const FighterTransform& at = shared.FighterTransformPool->Get(datum);
    const FighterView* datumView = at.view.get();
    const engine::Transform* facing = datumView ? datumView->direction.get() : nullptr;
    const glm::vec3 base = at.transform ? at.transform->position() : glm::vec3(0.0f);
    const glm::vec3 turned = includeDatumRotation && facing ? facing->rotation() * offset : offset;
    PlaceNewFighter(shared, fighter, view, base + turned);
    if (setRotation && facing)
        if (engine::Transform* transform = view.transformCached()) transform->SetEulerAngles(facing->eulerAngles());
}

}  // namespace Project::BattleModule::BehaviourTasks
