/*
 * Moves each fighter with a Move component one step per run towards its destination. The move ends
 * when its count of steps runs out, not on arrival; the component is then deleted and a moving
 * view goes idle. The view gets facing, motion and smoothing data along with the new position.
 */
#include "battle/systems/MoveSystem.h"

#include <cmath>

#include "battle/core/SharedData.h"
#include "battle/systems/BattleHelper.h"
#include "battle/view/fighters/FighterView.h"
#include "platform/core/Transform.h"

namespace Project::BattleModule {
namespace {

// The point `step` along the way from p to destination (the destination itself when the step
// reaches it; a negative step goes away from it).
glm::vec3 StepTowards(const glm::vec3& p, const glm::vec3& destination, float step) {
    const glm::vec3 d = destination - p;
    const float s = d.x * d.x + d.y * d.y + d.z * d.z;
    // Equal points would divide by zero below. Comparing squares avoids a root: at distance 5, a
    // step of 6 (25 <= 36) arrives, while a step of 2 covers two fifths of the way.
    if (s == 0.0f || (step >= 0.0f && s <= step * step)) return destination;
    const float length = std::sqrt(s);
    return {p.x + d.x / length * step, p.y + d.y / length * step, p.z + d.z / length * step};
}

}  // namespace

void MoveSystem::InitPools() { fighterTransformPool = &world->GetPool<FighterTransform>(); }

void MoveSystem::Visit(int fighter, Move& move) {
    FighterTransform& fighterTransform = fighterTransformPool->Get(fighter);
    FighterView* view = fighterTransform.view.get();
    engine::Transform* transform = fighterTransform.transform.get();
    if (move.moveCount <= 0 || transform == nullptr) {
        if (view != nullptr && view->fighterMotion() == CharacterMotion::Move) view->SwitchMotion(CharacterMotion::Idle);
        // This destroys the component move refers to, so nothing may use it afterwards.
        walkedPool->Del(fighter);
        return;
    }
    const float speed =
        move.useManualSpeed ? move.manualSpeed : BattleHelper::GetFighterMoveSpeed(*sharedData, fighter, ValueCombination::All);
    const float step = speed * sharedData->deltaTime;
    const glm::vec3 p = transform->position();
    const glm::vec3 q = StepTowards(p, move.destination, step);
    const glm::vec3 ground(q.x, 0.0f, q.z);
    if (view != nullptr) {
        // A step without x movement keeps the previous facing.
        const float dx = q.x - p.x;
        if (dx > 0.0f) view->SetFacing(true);
        if (dx < 0.0f) view->SetFacing(false);
        if (engine::Transform* direction = view->direction.get()) direction->LookAt(ground);
        if (move.autoMoveMotion) view->SwitchMotion(CharacterMotion::Move);
    }
    transform->SetPosition(ground);
    if (view != nullptr) {
        view->isPhysicMoveFlag = true;
        view->physicMoveFrom = p;
        view->physicMoveTo = ground;
        // The transform has already jumped, so the view gets the offset back to the old position.
        view->SmoothMoveCharacter(p - ground);
    }
    move.moveCount -= 1;
}

}  // namespace Project::BattleModule
