#include "battle/view/fighters/FighterView.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "battle/core/BattleTags.h"
#include "battle/core/BuffComponents.h"
#include "battle/core/FighterComponents.h"
#include "battle/core/SharedData.h"
#include "battle/core/SharedFighter.h"
#include "battle/view/fighters/FighterViewPool.h"
#include "battle/view/fighters/IBattleWorld.h"
#include "battle/view/model/CharacterPlayer.h"
#include "foundation/scene/StringHash.h"
#include "foundation/sheets/ExcelSheetRow.h"
#include "foundation/text/NumberText.h"
#include "platform/behavior/BehaviorTree.h"
#include "platform/behavior/HasReceivedEvent.h"
#include "platform/behavior/SharedVariables.h"
#include "platform/core/FloatToInt.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/TypeRegistry.h"
#include "platform/physics2d/Physics2DComponents.h"

namespace Project::BattleModule {
namespace {

using BehaviourTasks::SharedFighterKind;
using BehaviourTasks::SharedFighterVariable;

bool IsActionMotion(CharacterMotion motion) {
    const int m = static_cast<int>(motion);
    return m >= static_cast<int>(CharacterMotion::Attack) && m <= static_cast<int>(CharacterMotion::Skill_04);
}

// The tree's variable of that name and kind, created when the name is free; null when the
// name is taken by a variable of another kind.
template <class K>
std::shared_ptr<bt::TypedVariable<K>> EnsureVariable(bt::BehaviorTree& tree, const std::string& name) {
    if (auto existing = tree.GetVariable(name)) return std::dynamic_pointer_cast<bt::TypedVariable<K>>(existing);
    return tree.AddVariable<K>(name);
}

template <class K, class T>
bool TryGetVariable(bt::BehaviorTree* tree, const std::string& name, T& value) {
    auto variable = tree ? tree->GetVariable<K>(name) : nullptr;
    if (!variable) {
        value = T{};
        return false;
    }
    value = variable->Value();
    return true;
}

bool IsKind(const bt::SharedVariable& variable, const bt::VariableKind& kind) { return &variable.kind() == &kind; }

}  // namespace

FighterView::FighterView() = default;
FighterView::~FighterView() = default;

void FighterView::fighterEntity(int entity) {
    fighterEntity_ = entity;
    trySetFighterBehaviourEntity(entity);
}

engine::Transform* FighterView::transformCached() {
    if (!transformCached_) transformCached_ = transform();
    return transformCached_.get();
}

CharacterPlayer* FighterView::GetCharacterPlayer() const { return playerCached_.get(); }

std::string FighterView::GetCharacterModelId() const {
    auto* player = playerCached_.get();
    return player ? player->characterModelId() : std::string();
}

void FighterView::SetParty(Party party) {
    fighterParty_ = party;
    if (auto* player = playerCached_.get()) player->SetParty(party);
}

IBattleWorld* FighterView::GetBattleWorld() const {
    engine::Object* world = battleWorld.get();
    if (!world) return nullptr;
    // The kept reference holds the object's identity, so an equal one is the same object.
    if (!(battleWorldCastFrom_ == battleWorld)) {
        battleWorldCastFrom_ = battleWorld;
        battleWorldCast_ = dynamic_cast<IBattleWorld*>(world);
    }
    return battleWorldCast_;
}

SharedData* FighterView::GetSharedData() const {
    IBattleWorld* world = GetBattleWorld();
    return world ? world->GetSharedData() : nullptr;
}

// --- Loading ---------------------------------------------------------------------------------

void FighterView::LoadAsCharacter(const std::string& characterId) {
    characterId_ = characterId;
    characterIdHash_ = StringHash::Of(characterId);
    auto* pool = fighterPool.get();
    if (pool) {
        engine::Ref<FighterView> self(this);
        const uint64_t generation = bindingGeneration_;
        auto current = [self, generation]() -> FighterView* {
            FighterView* view = self.get();
            return view && view->bindingGeneration_ == generation ? view : nullptr;
        };
        characterSceneObject_ = pool->AllocateCharacter(
            transformCached(), characterId,
            [current](bt::BehaviorTree* tree, bt::BehaviorTree* templateTree) {
                if (auto* view = current()) view->onLoadCharacterBehaviourComplete(tree, templateTree);
            },
            [current](std::vector<engine::Ref<EffectModule>> effects) {
                if (auto* view = current()) view->OnLoadEffects(std::move(effects));
            },
            [current](const std::vector<CharacterCollection::ProjectileData>& projectiles) {
                if (auto* view = current()) view->OnLoadProjectiles(projectiles);
            });
    }
    EnablePushCollider(true);
    EnableHitCollider(true);
}

void FighterView::LoadAsMinion(const engine::Ref<engine::ObjectTemplate>& minionTemplate, bt::BehaviorTree* sourceBehavior) {
    minionTemplate_ = minionTemplate;
    bt::BehaviorTree* tree = nullptr;
    bt::BehaviorTree* templateTree = nullptr;
    if (auto* pool = fighterPool.get()) minionSceneObject_ = pool->AllocateBehaviourObject(transformCached(), minionTemplate, tree, templateTree);
    EnablePushCollider(false);
    EnableHitCollider(false);
    setFighterBehaviour(tree, templateTree, sourceBehavior);
}

void FighterView::LoadAsProjectile(const engine::Ref<engine::ObjectTemplate>& projectileTemplate,
                                   bt::BehaviorTree* sourceBehavior) {
    projectileTemplate_ = projectileTemplate;
    bt::BehaviorTree* tree = nullptr;
    bt::BehaviorTree* templateTree = nullptr;
    if (auto* pool = fighterPool.get())
        projectileSceneObject_ = pool->AllocateBehaviourObject(transformCached(), projectileTemplate, tree, templateTree);
    if (auto* c = pushCollider.get()) c->SetEnabled(false);
    if (auto* c = hitCollider.get()) c->SetEnabled(false);
    setFighterBehaviour(tree, templateTree, sourceBehavior);
}

void FighterView::AppendCharacterModel(const std::string& characterModelId, const std::string& assetLabel) {
    smoothMoveTemp = glm::vec3(0.0f);
    smoothMoveStep = 0.0f;
    pushOffet = currentPushOffet = glm::vec2(0.0f);
    auto* pool = fighterPool.get();
    if (!pool) return;
    engine::Ref<FighterView> self(this);
    const uint64_t generation = bindingGeneration_;
    // A pooled player calls back before this returns, so the callback is given the player.
    CharacterPlayer* player = pool->AllocateCharacterPlayer(
        transformCached(), characterModelId, assetLabel, [self, generation](CharacterPlayer* loaded) {
            FighterView* view = self.get();
            if (!view || view->bindingGeneration_ != generation) return;
            if (view->playerCached_ && view->playerCached_.get() != loaded) return;
            view->onLoadCharacterModelComplete(loaded);
        });
    playerCached_ = player;
    if (!player) return;
    player->SetParty(fighterParty_);
    player->SetMotionSpeed(getModuleShouldPlaySpeed());
    player->SwitchMotion(fighterMotion_);
    player->ResetAllStateDefault();
    if (auto* model = player->GetCharacterModel()) player->SetSkeletonSkin(model->skeletonDefaultSkin);
}

void FighterView::onLoadCharacterBehaviourComplete(bt::BehaviorTree* tree, bt::BehaviorTree* templateTree) {
    setFighterBehaviour(tree, templateTree, nullptr);
    CaculateGlobalEffect();
}

void FighterView::OnLoadEffects(std::vector<engine::Ref<EffectModule>> effects) { effectDependencies_ = std::move(effects); }

void FighterView::OnLoadProjectiles(const std::vector<CharacterCollection::ProjectileData>& projectiles) {
    engine::OrderedMap<engine::Ref<engine::ObjectTemplate>, int> map;
    for (const auto& p : projectiles) map.set(p.Projectile, p.Count);
    projectileDependencies_ = std::move(map);
}

void FighterView::onLoadCharacterModelComplete(CharacterPlayer* player) {
    if (!player) return;
    pushOffet = -player->GetPushOffset();
    const float radius = player->GetPushRadius();
    for (auto* collider : {pushCollider.get(), hitCollider.get()}) {
        if (!collider) continue;
        collider->SetRadius(radius);
        collider->SetOffset(glm::vec2(0.0f));
    }
    if (auto* body = pushRigidbody.get()) {
        body->SetMass(player->GetMass());
        body->SetBodyType(player->GetRigidbodyType());
    }
}

// --- Motion ----------------------------------------------------------------------------------

void FighterView::SetFacing(bool isRight) {
    if (isRight == fighterFacingRight_) return;
    fighterFacingRight_ = isRight;
    if (auto* player = playerCached_.get()) player->SetFacing(isRight);
}

void FighterView::SetModuleSpeed(float speed) {
    moduleSpeed = speed;
    RefreshMotionSpeed();
}

void FighterView::RefreshMotionSpeed() {
    if (auto* player = playerCached_.get()) player->SetMotionSpeed(getModuleShouldPlaySpeed());
}

void FighterView::SwitchMotion(CharacterMotion motion) {
    fighterMotion_ = motion;
    motionTime = 0.0f;
    if (auto* player = playerCached_.get()) {
        player->SetMotionSpeed(getModuleShouldPlaySpeed());
        player->SwitchMotion(motion);
    }
}

float FighterView::getModuleShouldPlaySpeed() const {
    // Runs every frame: the world is looked up only for an attack, and once.
    if (fighterMotion_ != CharacterMotion::Attack) return moduleSpeed;
    IBattleWorld* const world = GetBattleWorld();
    SharedData* const shared = world ? world->GetSharedData() : nullptr;
    float factor = 1.0f;
    if (shared && shared->BuffIncreaseAttackSpeedPool && shared->BuffIncreaseAttackSpeedPool->Has(fighterEntity_)) {
        const auto& buff = shared->BuffIncreaseAttackSpeedPool->Get(fighterEntity_);
        factor = 1.0f + buff.resultIncrease_inner + buff.resultIncrease_outer;
    }
    if (world) factor = std::min(std::max(factor, world->ParametersAttackSpeedMin()), world->ParametersAttackSpeedMax());
    return moduleSpeed * factor;
}

void FighterView::PrefetchPresentation(int stage) const noexcept {
    switch (stage) {
        case 3:
            __builtin_prefetch(&motionTime);
            __builtin_prefetch(&currentPushOffet);
            __builtin_prefetch(&playerCached_);
            return;
        case 2: __builtin_prefetch(playerCached_.identity()); return;
        case 1:
            if (const CharacterPlayer* player = playerCached_.get()) player->PrefetchFields();
            return;
        default:
            if (const CharacterPlayer* player = playerCached_.get()) player->PrefetchTransform();
            return;
    }
}

void FighterView::UpdateMotionTime(float deltaTime) {
    const float old = motionTime;
    motionTime += getModuleShouldPlaySpeed() * deltaTime;
    auto* player = playerCached_.get();
    CharacterModel* model = player ? player->GetCharacterModel() : nullptr;
    if (!model || !IsActionMotion(fighterMotion_)) return;
    const CharacterMotion motion = fighterMotion_;
    const double from = old;
    // Against the clock as it is now: a listener may restart it.
    auto crossed = [&](double t) { return (t > from || (t == 0.0 && from <= 0.0)) && t <= static_cast<double>(motionTime); };
    const auto* times = model->GetMotionEventTimes(motion);
    if (times && std::any_of(times->begin(), times->end(), crossed)) {
        // A copy: a listener may switch the motion or hand the player back.
        const std::vector<double> eventTimes = *times;
        for (std::size_t i = 0; i < eventTimes.size(); ++i) {
            if (!crossed(eventTimes[i]) || !characterMotionEventListener) continue;
            // A copy runs: recycling the view from inside the call clears the stored listener.
            const MotionEventListener listener = characterMotionEventListener;
            listener(fighterEntity_, motion, static_cast<int>(i));
        }
    }
    player = playerCached_.get();
    model = player ? player->GetCharacterModel() : nullptr;
    if (model && IsActionMotion(fighterMotion_) && model->GetMotionDuration(fighterMotion_) <= static_cast<double>(motionTime))
        SwitchMotion(CharacterMotion::Idle);
}

void FighterView::SetCharacterMotionEventListener(MotionEventListener listener) {
    characterMotionEventListener = std::move(listener);
}

// --- Movement and physics --------------------------------------------------------------------

void FighterView::SmoothMoveCharacter(const glm::vec3& offset) {
    if (!playerCached_) return;
    smoothMoveTemp += offset;
    smoothMoveStep = 0.0f;
}

void FighterView::UpdateSmoothMoveCharacter(int framesPerTick) {
    auto* player = playerCached_.get();
    if (!player) return;
    float step = smoothMoveStep + (framesPerTick != 0 ? 1.0f / static_cast<float>(framesPerTick) : 1.0f);
    if (step >= 0.95f) step = 1.0f;
    smoothMoveStep = step;
    smoothMoveTemp *= (1.0f - step);
    const glm::vec2 toTarget = pushOffet - currentPushOffet;
    const float distance = std::sqrt(toTarget.x * toTarget.x + toTarget.y * toTarget.y);
    const float maxMove = 0.3f * engine::Time::deltaTime();
    if (distance <= maxMove || distance == 0.0f) currentPushOffet = pushOffet;
    else currentPushOffet += toTarget / distance * maxMove;
    const float x = player->IsFacingRight() ? currentPushOffet.x : -currentPushOffet.x;
    const glm::vec3 local{x + smoothMoveTemp.x, smoothMoveTemp.y, currentPushOffet.y + smoothMoveTemp.z};
    engine::Transform* t = player->transformCached();
    // A model at rest keeps its place: moving it to where it is would only mark its subtree stale.
    const glm::vec3 current = t->localPosition();
    if (std::memcmp(&current, &local, sizeof local) != 0) t->SetLocalPosition(local);
}

void FighterView::AddPhysicForce(const glm::vec2& force) {
    auto* body = pushRigidbody.get();
    if (!body) return;
    body->AddForce(force);
    addedForceFlag = true;
}

void FighterView::EnablePushCollider(bool isOn) {
    if (auto* c = pushCollider.get()) c->SetEnabled(isOn && !isForceDisableColliders);
}

void FighterView::EnableHitCollider(bool isOn) {
    if (auto* c = hitCollider.get()) c->SetEnabled(isOn && !isForceDisableColliders);
}

void FighterView::SyncPhysicPosition() {
    if (!pushCollider) return;
    const glm::vec3 p = transformCached()->position();
    if (auto* body = pushRigidbody.get()) body->PlaceAt({p.x, p.z});
}

bool FighterView::TryGetCharacterModelMass(float& mass) const {
    if (auto* player = playerCached_.get()) {
        mass = player->GetMass();
        return true;
    }
    mass = 1.0f;
    return false;
}

bool FighterView::TryGetCharacterModelRigidbodyType(physics2d::RigidbodyType2D& type) const {
    if (auto* player = playerCached_.get()) {
        type = player->GetRigidbodyType();
        return true;
    }
    type = physics2d::RigidbodyType2D::Dynamic;
    return false;
}

// --- Visual state ----------------------------------------------------------------------------

bool FighterView::isModelVisible() const {
    auto* player = playerCached_.get();
    return !player || player->IsVisible();
}

void FighterView::isModelVisible(bool visible) {
    if (auto* player = playerCached_.get()) player->SetVisible(visible);
}

void FighterView::SetCharacterStateEnabled(const std::string& stateName, bool enabled) {
    if (auto* player = playerCached_.get()) player->SetStateEnabled(stateName, enabled);
}

// --- Behaviour binding -----------------------------------------------------------------------

void FighterView::trySetFighterBehaviourEntity(int entityId) {
    auto* tree = fighterBehavior_.get();
    if (!tree) return;
    if (auto variable = EnsureVariable<bt::IntKind>(*tree, "entity")) variable->Set(entityId);
}

void FighterView::setFighterBehaviour(bt::BehaviorTree* fighterBehavior, bt::BehaviorTree* templateBehavior,
                                      bt::BehaviorTree* sourceBehavior) {
    SharedData* const shared = GetSharedData();
    fighterBehavior_ = fighterBehavior;
    templateBehavior_ = templateBehavior;
    sourceBehavior_ = sourceBehavior;
    if (!fighterBehavior) return;
    const engine::Ref<bt::BehaviorTree> key(fighterBehavior);
    if (shared && shared->TreeHasReceivedEventCaches.contains(key)) {
        nodeHasReceivedEventCaches_ = shared->TreeHasReceivedEventCaches.at(key);
    } else {
        nodeHasReceivedEventCaches_ = fighterBehavior->FindTasks<bt::HasReceivedEvent>();
        if (shared) shared->TreeHasReceivedEventCaches.set(key, nodeHasReceivedEventCaches_);
    }
    if (auto world = EnsureVariable<bt::ObjectKind>(*fighterBehavior, "world"))
        world->Set(engine::ObjectToValue(battleWorld.get()));
    trySetFighterBehaviourEntity(fighterEntity_);
    if (!tryEnableBehavior()) {
        // Loaded, but not running until the fighter may act.
        fighterBehavior->EnableBehavior();
        fighterBehavior->DisableBehavior();
    }
}

void FighterView::EnableFighterBehaviour() {
    behaviorEnabled = true;
    tryEnableBehavior();
}

bool FighterView::tryEnableBehavior() {
    SharedData* const shared = GetSharedData();
    auto* tree = fighterBehavior_.get();
    if (!tree || !behaviorEnabled) return false;
    bool deliveryAllowed = false;
    if (shared) {
        deliveryAllowed = (shared->TagProjectilePool && shared->TagProjectilePool->Has(fighterEntity_)) ||
                          (shared->TagMinionPool && shared->TagMinionPool->Has(fighterEntity_));
        if (auto death = EnsureVariable<bt::IntKind>(*tree, "death")) {
            auto* values = shared->FighterValuePool;
            death->Set(values && values->Has(fighterEntity_) ? values->Get(fighterEntity_).deathCount : 0);
        }
    }
    const auto variables = tree->GetAllVariables();  // a copy: filling may add none, but stay safe
    for (const auto& variable : variables)
        if (variable) FillScopedVariable(*variable, deliveryAllowed);
    tree->EnableBehavior();
    return true;
}

void FighterView::FillScopedVariable(bt::SharedVariable& variable, bool deliveryAllowed) {
    SharedData* const shared = GetSharedData();
    const std::string& name = variable.Name();
    const std::size_t at = name.find('@');
    if (at == std::string::npos) return;
    const std::string scope = name.substr(0, at);
    const std::string column = name.substr(at + 1);
    const bool isInt = IsKind(variable, bt::VariableKinds::Of<bt::IntKind>());
    const bool isFloat = IsKind(variable, bt::VariableKinds::Of<bt::FloatKind>());
    const bool isString = IsKind(variable, bt::VariableKinds::Of<bt::StringKind>());

    if (scope == "skill_01" || scope == "skill_02" || scope == "skill_03" || scope == "skill_04") {
        auto* skills = shared ? shared->SkillPropertyPool : nullptr;
        if (!skills || !skills->Has(fighterEntity_)) return;
        const SkillProperty& skill = skills->Get(fighterEntity_);
        const Morvant::Utility::ExcelSheet::Row* rows[] = {skill.skill_1, skill.skill_2, skill.skill_3, skill.skill_4};
        const auto* row = rows[scope.back() - '1'];
        if (!row) return;
        const bool cooldown = column == "cooldown";
        float additionCooldown = 0.0f;
        if (cooldown && shared->FighterPropertyPool && shared->FighterPropertyPool->Has(fighterEntity_))
            additionCooldown = shared->FighterPropertyPool->Get(fighterEntity_).additionCooldown;
        if (isInt) {
            int32_t v = row->GetInt(column);
            if (cooldown && v != 0) v -= engine::TruncateToInt(additionCooldown * static_cast<float>(v));
            static_cast<bt::TypedVariable<bt::IntKind>&>(variable).Set(v);
        } else if (isFloat) {
            float v = row->GetFloat(column);
            if (cooldown && v != 0.0f) v -= v * additionCooldown;
            static_cast<bt::TypedVariable<bt::FloatKind>&>(variable).Set(v);
        } else if (isString) {
            static_cast<bt::TypedVariable<bt::StringKind>&>(variable).Set(row->GetString(column));
        }
        return;
    }

    if (scope == "fighter") {
        auto* properties = shared ? shared->FighterPropertyPool : nullptr;
        if (!properties || !properties->Has(fighterEntity_)) return;
        const FighterProperty& p = properties->Get(fighterEntity_);
        IBattleWorld* world = GetBattleWorld();
        const int e = fighterEntity_;
        if (column == "atk_distance") convertSetVariable(&variable, p.atkDistance);
        else if (column == "atk_interval") convertSetVariable(&variable, p.atkInterval);
        else if (column == "atk_circle_range") convertSetVariable(&variable, p.atkCircleRange);
        else if (column == "atk_rect_x_range") convertSetVariable(&variable, p.atkRectXRange);
        else if (column == "atk_rect_z_range") convertSetVariable(&variable, p.atkRectZRange);
        else if (column == "atk_puncture_range") convertSetVariable(&variable, p.atkPunctureRange);
        else if (column == "level") convertSetVariable(&variable, p.level);
        else if (column == "skill_1_level") convertSetVariable(&variable, p.skill_1_Level + p.propAdd_Skill_01);
        else if (column == "skill_2_level") convertSetVariable(&variable, p.skill_2_Level + p.propAdd_Skill_02);
        else if (column == "skill_3_level") convertSetVariable(&variable, p.skill_3_Level + p.propAdd_Skill_03);
        else if (column == "skill_4_level") convertSetVariable(&variable, p.skill_4_Level + p.propAdd_Skill_04);
        else if (!world) return;
        else if (column == "atk") convertSetVariable(&variable, world->GetFighterATK(e));
        else if (column == "def") convertSetVariable(&variable, world->GetFighterDEF(e));
        else if (column == "hp") convertSetVariable(&variable, world->GetFighterMaxHP(e));
        else if (column == "move_speed_value") convertSetVariable(&variable, world->GetFighterMoveSpeed(e));
        return;
    }

    if (scope == "delivery" && deliveryAllowed) {
        bt::BehaviorTree* source = FindDeliverySource();
        if (!source) return;
        auto from = source->GetVariable(name);
        if (!from) from = source->GetVariable(column);
        if (!from || !bt::SameKind(*from, variable)) return;
        if (IsKind(variable, bt::VariableKinds::Of<SharedFighterKind>())) {
            auto& to = *static_cast<SharedFighterVariable&>(variable).Value();
            const auto& members = static_cast<const SharedFighterVariable&>(*from).Value();
            to.Multiple().Clear();
            if (members) to.Multiple().AddAll(members->Multiple());
        } else {
            variable.CopyValueFrom(*from);
        }
    }
}

bt::BehaviorTree* FighterView::FindDeliverySource() const {
    SharedData* const shared = GetSharedData();
    if (auto* source = sourceBehavior_.get()) return source;
    if (!shared || !shared->FighterSourcePool || !shared->FighterSourcePool->Has(fighterEntity_)) return nullptr;
    const int creator = shared->FighterSourcePool->Get(fighterEntity_).source;
    if (!shared->FighterTransformPool || !shared->FighterTransformPool->Has(creator)) return nullptr;
    auto* view = shared->FighterTransformPool->Get(creator).view.get();
    return view ? view->GetBehaviorTree() : nullptr;
}

void FighterView::TickBehaviorTree() {
    auto* tree = fighterBehavior_.get();
    if (!tree) return;
    tree->Tick();
    for (auto* task : nodeHasReceivedEventCaches_) task->OnStart();
}

void FighterView::SendEventToFighterBehaviour(const std::string& eventName, int eventIndex) {
    auto* tree = fighterBehavior_.get();
    if (!tree) return;
    tree->SendEvent(eventName);
    if (eventIndex != -1) tree->SendEvent(eventName, static_cast<int32_t>(eventIndex));
}

void FighterView::SendEventToFighterBehaviour(const std::string& eventName, const engine::Value& eventArg1,
                                              const engine::Value& eventArg2, const engine::Value& eventArg3) {
    auto* tree = fighterBehavior_.get();
    if (!tree) return;
    tree->SendEvent(eventName);
    if (eventArg1.IsAbsent()) return;
    if (eventArg2.IsAbsent()) tree->SendEvent(eventName, eventArg1);
    else if (eventArg3.IsAbsent()) tree->SendEvent(eventName, eventArg1, eventArg2);
    else tree->SendEvent(eventName, eventArg1, eventArg2, eventArg3);
}

bool FighterView::TryGetBehaviourTreeFloatVariable(const std::string& variableName, float& value) {
    return TryGetVariable<bt::FloatKind>(fighterBehavior_.get(), variableName, value);
}
bool FighterView::TryGetBehaviourTreeIntVariable(const std::string& variableName, int& value) {
    return TryGetVariable<bt::IntKind>(fighterBehavior_.get(), variableName, value);
}
bool FighterView::TryGetBehaviourTreeBoolVariable(const std::string& variableName, bool& value) {
    return TryGetVariable<bt::BoolKind>(fighterBehavior_.get(), variableName, value);
}
bool FighterView::TryGetBehaviourTreeStringVariable(const std::string& variableName, std::string& value) {
    return TryGetVariable<bt::StringKind>(fighterBehavior_.get(), variableName, value);
}
bool FighterView::TryGetActiveSkillTimer(float& value) { return TryGetBehaviourTreeFloatVariable("active_skill_timer", value); }

bt::BehaviorTree* FighterView::GetBehaviorTree() const { return fighterBehavior_.get(); }
bt::BehaviorTree* FighterView::templateBehavior() const { return templateBehavior_.get(); }
bt::BehaviorTree* FighterView::sourceBehavior() const { return sourceBehavior_.get(); }

std::shared_ptr<bt::SharedVariable> FighterView::GetBehaviorVariable(const std::string& name) const {
    auto* tree = fighterBehavior_.get();
    return tree ? tree->GetVariable(name) : nullptr;
}

engine::GameObject* FighterView::GetBehaviorTreeSceneObject() const {
    auto* tree = fighterBehavior_.get();
    return tree ? tree->gameObject() : nullptr;
}

FighterView::ReleasedVisuals FighterView::ClearVisualize() {
    ReleasedVisuals out;
    out.characterPlayer = playerCached_;
    if (auto* player = playerCached_.get()) {
        out.characterModelId = player->characterModelId();
        out.characterModelIdHash = StringHash::Of(out.characterModelId);
    }
    out.characterSceneObject = characterSceneObject_;
    out.characterId = characterId_;
    out.characterIdHash = characterIdHash_;
    out.minionSceneObject = minionSceneObject_;
    out.projectileSceneObject = projectileSceneObject_;
    if (auto* t = minionTemplate_.get()) {
        out.minionName = t->name();
        out.minionNameHash = StringHash::Of(out.minionName);
    }
    if (auto* t = projectileTemplate_.get()) {
        out.projectileName = t->name();
        out.projectileNameHash = StringHash::Of(out.projectileName);
    }

    if (auto* tree = fighterBehavior_.get()) {
        auto* templateTree = templateBehavior_.get();
        const auto variables = tree->GetAllVariables();
        for (const auto& variable : variables) {
            if (!variable) continue;
            if (IsKind(*variable, bt::VariableKinds::Of<SharedFighterKind>())) {
                if (const auto& target = static_cast<SharedFighterVariable&>(*variable).Value()) target->Multiple().Clear();
            } else if (templateTree && templateTree != tree) {
                if (auto original = templateTree->GetVariable(variable->Name())) variable->CopyValueFrom(*original);
            }
        }
    }

    fighterBehavior_ = nullptr;
    nodeHasReceivedEventCaches_.clear();
    templateBehavior_ = nullptr;
    sourceBehavior_ = nullptr;
    characterMotionEventListener = nullptr;
    minionTemplate_ = nullptr;
    projectileTemplate_ = nullptr;
    playerCached_ = nullptr;
    characterSceneObject_ = nullptr;
    minionSceneObject_ = nullptr;
    projectileSceneObject_ = nullptr;
    behaviorEnabled = false;
    ++bindingGeneration_;
    return out;
}

void FighterView::CaculateGlobalEffect() {
    SharedData* const shared = GetSharedData();
    if (!shared || !shared->FighterPropertyPool || !shared->FighterPropertyPool->Has(fighterEntity_)) return;
    const FighterProperty& p = shared->FighterPropertyPool->Get(fighterEntity_);
    const bool opponents = p.characterId == "200202";
    const bool allies = p.characterId == "200203";
    if ((!opponents && !allies) || p.skill_3_Level < 1) return;
    auto* skills = shared->SkillPropertyPool;
    if (!skills || !skills->Has(fighterEntity_) || !skills->Get(fighterEntity_).skill_3) return;
    const float reduction = skills->Get(fighterEntity_).skill_3->GetFloat("cooldown_reduction");
    const Party party = allies ? fighterParty_ : (fighterParty_ == Party::Player ? Party::Enemy : Party::Player);
    shared->GlobalCooldownReduction[party] += reduction;
}

void FighterView::convertSetVariable(bt::SharedVariable* variable, float value) {
    if (!variable) return;
    if (IsKind(*variable, bt::VariableKinds::Of<bt::IntKind>()))
        static_cast<bt::TypedVariable<bt::IntKind>&>(*variable).Set(engine::TruncateToInt(value));
    else if (IsKind(*variable, bt::VariableKinds::Of<bt::FloatKind>()))
        static_cast<bt::TypedVariable<bt::FloatKind>&>(*variable).Set(value);
    else if (IsKind(*variable, bt::VariableKinds::Of<bt::StringKind>()))
        static_cast<bt::TypedVariable<bt::StringKind>&>(*variable).Set(Morvant::Utility::NumberText::FormatRoundTrip(value));
}

void FighterView::convertSetVariable(bt::SharedVariable* variable, int value) {
    if (!variable) return;
    if (IsKind(*variable, bt::VariableKinds::Of<bt::IntKind>()))
        static_cast<bt::TypedVariable<bt::IntKind>&>(*variable).Set(value);
    else if (IsKind(*variable, bt::VariableKinds::Of<bt::FloatKind>()))
        static_cast<bt::TypedVariable<bt::FloatKind>&>(*variable).Set(static_cast<float>(value));
    else if (IsKind(*variable, bt::VariableKinds::Of<bt::StringKind>()))
        static_cast<bt::TypedVariable<bt::StringKind>&>(*variable).Set(std::to_string(value));
}

void FighterView::OnEnable() {
    if (auto* body = pushRigidbody.get()) body->gameObject()->SetActive(true);
}

void FighterView::OnDisable() {
    if (auto* body = pushRigidbody.get()) body->gameObject()->SetActive(false);
}

void FighterView::Reflect(engine::TypeBuilder<FighterView>& type) { type.Name("Project.BattleModule.FighterView"); }

}  // namespace Project::BattleModule
