/*
 * Hands out fighter views, character players and behaviour objects for a battle and takes them
 * back for reuse instead of destroying them. Allocation pops a live object from a stack or builds
 * a new one; recycling deactivates the object and pushes it back under the same key. Character
 * behaviours finish loading later through callbacks, which recheck that the pool and the object
 * still exist. Around a physics step, the pool copies fighter positions into the 2D bodies and the
 * results back. Inject must supply the battle world before fighters are created, because each view
 * takes its world and its body's physics world at creation.
 */
#include "battle/view/fighters/FighterViewPool.h"

#include <algorithm>
#include <cctype>

#include "battle/core/IBattleWorldListener.h"
#include "battle/core/SharedData.h"
#include "battle/view/fighters/FighterView.h"
#include "battle/view/fighters/IBattleWorld.h"
#include "battle/view/model/CharacterPlayer.h"
#include "battle/view/render/Billboard.h"
#include "foundation/assets/AssetManager.h"
#include "foundation/text/FormatError.h"
#include "foundation/text/StringFormat.h"
#include "platform/behavior/BehaviorTree.h"
#include "platform/core/AsciiText.h"
#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/TypeRegistry.h"
#include "platform/physics2d/Physics2DComponents.h"
#include "platform/physics2d/PhysicsWorld.h"

namespace Project::BattleModule {
namespace {

// The glm quaternion constructor takes w first, so this is the identity rotation.
void ResetLocal(engine::Transform* t) {
    t->SetLocalPosition(glm::vec3(0.0f));
    t->SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    t->SetLocalScale(glm::vec3(1.0f));
}

// The reset follows the reparenting, so a pooled object drops whatever offset, rotation or scale
// its last user left on it.
void ParentAndReset(engine::GameObject* go, engine::Transform* parent) {
    go->transform()->SetParent(parent, false);
    ResetLocal(go->transform());
}

// Takes the most recently pooled object that still exists. References whose object was destroyed
// while pooled are dropped on the way, so a null result also means the stack is now empty and the
// caller must create an object.
template <class T>
T* PopLive(std::vector<engine::Ref<T>>& stack) {
    while (!stack.empty()) {
        engine::Ref<T> top = stack.back();
        stack.pop_back();
        if (top) return top.get();
    }
    return nullptr;
}

}  // namespace

FighterViewPool::FighterViewPool() = default;

FighterViewPool::~FighterViewPool() = default;

void FighterViewPool::Inject(SharedData* data, engine::Object* world) {
    sharedData_ = data;
    battleWorld = world;
}

// Answers null once the battle world reference is empty, so shared data is not used without a
// world even though the raw pointer is still set.
SharedData* FighterViewPool::GetSharedData() const { return battleWorld ? sharedData_ : nullptr; }

engine::Transform* FighterViewPool::transformCached() {
    if (!transformCached_) transformCached_ = transform();
    return transformCached_.get();
}

// This parent is inactive, so anything instantiated below it is not active in the scene until it
// is moved elsewhere. The code relies on this to configure behaviour trees before they can start.
engine::Transform* FighterViewPool::recycleTransform() {
    if (!recycleTransform_) {
        auto* go = engine::GameObject::Create("Recycle", transformCached());
        go->SetActive(false);
        recycleTransform_ = go->transform();
    }
    return recycleTransform_.get();
}

// Keeps one inactive instance per template, whose tree is given to callers beside the working one.
// It is never pushed on an unused stack, and it is made again if the cached instance has been
// destroyed.
engine::GameObject* FighterViewPool::TemplateInstance(const engine::Ref<engine::ObjectTemplate>& original) {
    if (!original) return nullptr;
    if (auto* known = templateInstances_.get(original); known && *known) return known->get();
    engine::GameObject* go = original->Instantiate(recycleTransform());
    go->SetActive(false);
    resetBehaviors(go);
    templateInstances_.set(original, engine::Ref<engine::GameObject>(go));
    return go;
}

engine::GameObject* FighterViewPool::PushTemplateInstance() {
    if (!pushTemplateInstance_ && fighterPushTemplate) {
        engine::GameObject* go = fighterPushTemplate->Instantiate(recycleTransform());
        go->SetActive(false);
        pushTemplateInstance_ = go;
    }
    return pushTemplateInstance_.get();
}

// Reads the mass from an untouched instance of the push template rather than from a pooled body,
// whose mass may have changed in use. Falls back to 1 when there is no template or it has no body.
float FighterViewPool::PushTemplateMass() {
    engine::GameObject* go = PushTemplateInstance();
    auto* body = go ? go->GetComponent<physics2d::Rigidbody2DComponent>() : nullptr;
    return body ? body->mass : 1.0f;
}

// Builds a view that is inactive and not in use; Allocate does the activation. The push object
// lives under physicsRoot, apart from the view, so the two relation maps are the way back from a
// transform or collider to its fighter.
FighterView* FighterViewPool::createFighter() {
    engine::GameObject* go = engine::GameObject::Create("", characterRoot.get());
    ResetLocal(go->transform());
    auto* view = go->AddComponent<FighterView>();
    view->isUsing = false;
    view->fighterPool = this;
    view->battleWorld = battleWorld;

    engine::GameObject* direction = engine::GameObject::Create("Direction", go->transform());
    ResetLocal(direction->transform());
    view->direction = direction->transform();

    if (fighterPushTemplate) {
        engine::GameObject* push = fighterPushTemplate->Instantiate(physicsRoot.get());
        // Switched off before its body is made, the body and its colliders start out of the
        // simulation: no broad-phase entries are made only to be removed again.
        push->SetActive(false);
        auto* body = push->GetComponent<physics2d::Rigidbody2DComponent>();
        auto* world = dynamic_cast<IBattleWorld*>(battleWorld.get());
        if (body && world && world->GetPhysicsWorld()) body->Attach(*world->GetPhysicsWorld());
        view->pushRigidbody = body;
        view->pushCollider = push->GetComponent<physics2d::CircleCollider2DComponent>();
        // The hit collider is expected on the first child of the push object. Without one, the
        // fighter can still be pushed but TryGetFighterWithHit cannot find it.
        if (push->transform()->childCount() > 0)
            view->hitCollider = push->transform()->GetChild(0)->gameObject()->GetComponent<physics2d::CircleCollider2DComponent>();
        pushColliderRelations.set(engine::Ref<engine::Transform>(push->transform()), engine::Ref<FighterView>(view));
        // Looked up after Attach, because the map is keyed by the id of the collider object in the
        // physics world, and a component without one is not registered.
        if (auto* hit = view->hitCollider.get(); hit && hit->collider())
            hitColliderRelations.set(hit->collider()->id(), engine::Ref<FighterView>(view));
    }
    go->SetActive(false);
    return view;
}

// Every state a previous use may have changed is set again here, so a pooled view and a new one
// start alike. The speed comes from globalSpeed because SetGlobalSpeed only reaches views in use.
FighterView* FighterViewPool::Allocate() {
    FighterView* view = PopLive(unusedStack);
    if (!view) view = createFighter();
    view->gameObject()->SetActive(true);
    view->isUsing = true;
    view->SetModuleSpeed(globalSpeed);
    if (auto* body = view->pushRigidbody.get()) body->SetMass(PushTemplateMass());
    view->isModelVisible(true);
    view->isHPBarVisible(true);
    view->isPhysicMoveFlag = false;
    addUsing(view);
    return view;
}

void FighterViewPool::addUsing(FighterView* view) {
    engine::Ref<FighterView> ref(view);
    // The slot number is the vector's size before the push, which is the index the view is about
    // to get. If the view is already listed, emplace fails and nothing is added twice.
    if (!usingSlots_.emplace(ref.identity(), usingViews_.size()).second) return;
    usingViews_.push_back(std::move(ref));
}

// Removes a view without shifting the others, so their stored slots stay right and the order of
// use is kept. Compaction waits until at least half the entries are holes: with 5 entries, the
// first and second removals give 2 and 4, both below 5, and the third gives 6 and compacts the
// list to 2.
void FighterViewPool::eraseUsing(FighterView* view) {
    const auto found = usingSlots_.find(engine::Ref<FighterView>(view).identity());
    if (found == usingSlots_.end()) return;
    usingViews_[found->second] = nullptr;
    usingSlots_.erase(found);
    if (++usingHoles_ * 2 < usingViews_.size()) return;
    std::erase_if(usingViews_, [](const engine::Ref<FighterView>& ref) { return ref.identity() == nullptr; });
    // Survivors have moved down, so each stored slot is rewritten; the removed view's key is
    // already gone from the map.
    for (std::size_t i = 0; i < usingViews_.size(); ++i) usingSlots_[usingViews_[i].identity()] = i;
    usingHoles_ = 0;
}

void FighterViewPool::clearUsing() {
    usingViews_.clear();
    usingSlots_.clear();
    usingHoles_ = 0;
}

// The isUsing check makes a second call for the same fighter harmless; without it the view would
// enter unusedStack twice and be handed to two users.
void FighterViewPool::Recycle(FighterView* fighter, bool playDeathMotion) {
    if (!fighter || !fighter->isUsing) return;
    fighter->gameObject()->SetActive(false);
    fighter->isUsing = false;
    recycleVisualize(*fighter, playDeathMotion);
    eraseUsing(fighter);
    unusedStack.emplace_back(fighter);
    if (auto* world = dynamic_cast<IBattleWorld*>(battleWorld.get())) world->ClearSingleFighter(*fighter);
}

// Detaches everything the view was showing and files each piece in its own stack, so the bare view
// can later serve a different character. Both callers deactivate the view first.
void FighterViewPool::recycleVisualize(FighterView& view, bool playDeathMotion) {
    FighterView::ReleasedVisuals released = view.ClearVisualize();

    if (auto* player = released.characterPlayer.get()) {
        const std::string key = released.characterModelId;
        if (playDeathMotion) {
            // The view's object is already inactive, so the player moves to characterRoot, where
            // it can stay visible while the death motion plays.
            player->transformCached()->SetParent(characterRoot.get(), true);
            engine::Ref<FighterViewPool> self(this);
            // Runs when the death motion ends, or early from RecycleAll. Until then the player is
            // in no stack and cannot be allocated. The pool is held by reference object, so a
            // motion that outlives the pool does nothing.
            auto pool = [self, key](CharacterPlayer* p, CharacterMotion) {
                FighterViewPool* owner = self.get();
                if (!owner || !p) return;
                p->gameObject()->SetActive(false);
                owner->unusedCharacterPlayerStack[key].emplace_back(p);
                owner->callbacksOnPlayingDeath.erase(engine::Ref<CharacterPlayer>(p));
            };
            // The callback is recorded and installed before the motion starts, so even a motion
            // that ended at once would find its entry to erase.
            callbacksOnPlayingDeath.set(released.characterPlayer, pool);
            player->SetOnceMotionEndListener(pool);
            player->SetMotionSpeed(globalSpeed);
            player->SwitchMotion(CharacterMotion::Death);
        } else {
            player->gameObject()->SetActive(false);
            unusedCharacterPlayerStack[key].push_back(released.characterPlayer);
        }
    }
    if (auto* go = released.characterSceneObject.get()) {
        go->SetActive(false);
        unusedCharacterStack[released.characterId].push_back(released.characterSceneObject);
    }
    if (auto* go = released.minionSceneObject.get()) {
        go->SetActive(false);
        // Minions and projectiles share this map. AllocateBehaviourObject looks objects up by the
        // template's name(), so the name stored in the view must match it for the object to be
        // reused.
        unusedBehaviourStack[released.minionName].push_back(released.minionSceneObject);
    }
    if (auto* go = released.projectileSceneObject.get()) {
        go->SetActive(false);
        unusedBehaviourStack[released.projectileName].push_back(released.projectileSceneObject);
    }
    view.SwitchMotion(CharacterMotion::Idle);
}

// Finishes pending deaths first, so those players reach their stacks now, then recycles every used
// view without a death motion. Unlike Recycle, it does not call ClearSingleFighter on the world.
void FighterViewPool::RecycleAll() {
    std::vector<engine::Ref<CharacterPlayer>> dying;
    // The keys are copied because each callback erases its own entry, which would disturb a loop
    // over the map itself.
    for (const auto& entry : callbacksOnPlayingDeath) dying.push_back(entry.first);
    for (const auto& player : dying) {
        auto* callback = callbacksOnPlayingDeath.get(player);
        if (!callback) continue;
        // Copied for the same reason: calling the stored function in place would destroy it while
        // it runs.
        auto finish = *callback;
        if (auto* p = player.get()) {
            // Removing the listener first keeps the player from reporting the same end again and
            // being pooled twice.
            p->SetOnceMotionEndListener(nullptr);
            finish(p, CharacterMotion::Death);
        }
    }
    callbacksOnPlayingDeath.clear();

    for (const auto& ref : usingViews_) {
        FighterView* view = ref.get();
        if (!view) continue;
        view->gameObject()->SetActive(false);
        view->isUsing = false;
        recycleVisualize(*view, false);
        // Views are not erased one by one, since eraseUsing could compact the vector under this
        // loop; clearUsing empties it afterwards.
        unusedStack.push_back(ref);
    }
    clearUsing();
}

void FighterViewPool::SetGlobalSpeed(float speed) {
    globalSpeed = speed;
    for (FighterView* view : UsingFighters()) view->SetModuleSpeed(speed);
}

// Collects raw pointers to fighters whose push object is switched on. They hold only while nothing
// is destroyed, which is why each pass clears the list when it ends.
void FighterViewPool::findPhysicsFighters() {
    physicsFighters_.clear();
    for (const auto& [pushTransform, viewRef] : pushColliderRelations) {
        engine::Transform* push = pushTransform.get();
        FighterView* view = viewRef.get();
        if (!push || !view || !push->gameObject()->activeSelf()) continue;
        physicsFighters_.push_back({push, view, view->pushRigidbody.get()});
    }
}

// Decides how one fighter enters the physics step: snapped to its view, or moved by the solver.
// The world's x and z map to the body's x and y. isPhysicMoveFlag is cleared on every path, so a
// move request counts for one pass and must be set again for the next.
void FighterViewPool::pushFighterToPhysics(const PhysicsFighter& fighter, bool enableMovePosition, float velocityThreshold) {
    FighterView* view = fighter.view;
    physics2d::Rigidbody2DComponent* body = fighter.body;
    if (!enableMovePosition || !view->isPhysicMoveFlag) {
        view->isPhysicMoveFlag = false;
        view->addedForceFlag = false;
        view->SyncPhysicPosition();
        return;
    }
    view->isPhysicMoveFlag = false;
    const auto velocity = body ? body->velocity() : glm::vec2(0.0f);
    const float speed = std::sqrt(velocity.x * velocity.x + velocity.y * velocity.y);
    // The comparison is strict: a velocity of (3, 4) has speed 5, which counts as flying at a
    // threshold of 4 but not at 5. Once the body has slowed enough, the force flag is dropped and
    // normal moves resume.
    if (view->addedForceFlag && speed > velocityThreshold) {
        // Still flying from the force: jump to where the movement system put the fighter.
        view->SyncPhysicPosition();
        return;
    }
    view->addedForceFlag = false;
    // The body is put at the start of the move and asked to travel to its end, so the step itself
    // carries it and other bodies can stop or deflect it. Placing it straight at physicMoveTo
    // would skip that.
    fighter.push->SetPosition({view->physicMoveFrom.x, view->physicMoveFrom.z, 0.0f});
    if (body) {
        body->PlaceAt({view->physicMoveFrom.x, view->physicMoveFrom.z});
        body->MovePosition({view->physicMoveTo.x, view->physicMoveTo.z});
    }
}

// Takes the solver's result back into the view but keeps the view's height, which 2D physics does
// not know. From (2, 1, 5) with the body at (3, 5), the view goes to (3, 1, 5) and the model
// receives the offset (-1, 0, 0), pointing back to where it was.
void FighterViewPool::pullFighterFromPhysics(const PhysicsFighter& fighter) {
    if (fighter.body) fighter.body->SyncTransformFromBody();
    const glm::vec3 p = fighter.push->position();
    engine::Transform* t = fighter.view->transformCached();
    const glm::vec3 old = t->position();
    t->SetPosition({p.x, old.y, p.y});
    fighter.view->SmoothMoveCharacter({old.x - p.x, 0.0f, old.z - p.y});
}

// Syncing one fighter neither destroys nor deactivates any, so each pass finds its fighters
// first and then syncs them.
void FighterViewPool::SyncFighterToPhysics(bool enableMovePosition, float velocityThreshold) {
    findPhysicsFighters();
    for (const PhysicsFighter& fighter : physicsFighters_) pushFighterToPhysics(fighter, enableMovePosition, velocityThreshold);
    physicsFighters_.clear();
}

void FighterViewPool::SyncPhysicsToFighter() {
    findPhysicsFighters();
    for (const PhysicsFighter& fighter : physicsFighters_) pullFighterFromPhysics(fighter);
    physicsFighters_.clear();
}

// Does both syncs around one step with a single search when possible. The step must return true
// only if the collected pointers are still valid; on false the fighters are searched again before
// the results are read.
void FighterViewPool::SyncAroundPhysicsStep(bool enableMovePosition, float velocityThreshold,
                                            const std::function<bool()>& step) {
    findPhysicsFighters();
    for (const PhysicsFighter& fighter : physicsFighters_) pushFighterToPhysics(fighter, enableMovePosition, velocityThreshold);
    if (!step()) findPhysicsFighters();  // it may have run scene code: look again
    for (const PhysicsFighter& fighter : physicsFighters_) pullFighterFromPhysics(fighter);
    physicsFighters_.clear();
}

bool FighterViewPool::TryGetFighterWithHit(const physics2d::Collider2D* collider, FighterView*& fighter) const {
    fighter = nullptr;
    if (!collider) return false;
    const auto* view = hitColliderRelations.get(collider->id());
    if (!view || !view->get()) return false;
    // The id must name this very collider (ids are per physics world).
    auto* hit = view->get()->hitCollider.get();
    if (!hit || hit->collider() != collider) return false;
    fighter = view->get();
    return true;
}

// Deals the used fighters at random into groups of equal size, with the last group taking the
// remainder: 10 fighters in 3 groups give 3, 3 and 4. With fewer fighters than groups perGroup is
// 0, so 2 fighters in 5 groups give 1, 1, 0, 0, 0.
void FighterViewPool::SepareteAllUsingFighters(std::vector<FighterList>& separateList, NodeTable& nodeTable,
                                               int separateCount) {
    for (auto& list : separateList) list.clear();
    if (separateList.empty()) return;
    tempList = UsingFighters();
    // Guards the division below. The lists have been cleared by now, so a count of zero or less
    // leaves them empty.
    if (separateCount <= 0) return;
    const int perGroup = static_cast<int>(tempList.size()) / separateCount;
    std::size_t index = 0;
    while (!tempList.empty()) {
        // The result is used directly as an index, so the upper bound has to be exclusive.
        const int i = engine::Random::Range(0, static_cast<int>(tempList.size()));
        FighterView* view = tempList[static_cast<std::size_t>(i)];
        tempList.erase(tempList.begin() + i);
        // With 10 fighters, a count of 3 but only two lists, the first gets 3 and the second gets
        // the other 7.
        if (index >= separateList.size()) index = separateList.size() - 1;  // caller passed too few lists
        FighterList& group = separateList[index];
        engine::Ref<FighterView> ref(view);
        group.push_back(ref);
        // Keeps the position of the entry just added, so a fighter can be found in its group
        // without a search. More entries are added afterwards, so FighterList needs iterators that
        // survive push_back.
        nodeTable.set(ref, std::prev(group.end()));
        if (static_cast<int>(group.size()) >= perGroup && static_cast<int>(index) != separateCount - 1) ++index;
    }
}

// Returns a separate list in order of use, without holes or destroyed views, so callers may
// recycle fighters while walking it.
std::vector<FighterView*> FighterViewPool::UsingFighters() const {
    std::vector<FighterView*> out;
    out.reserve(usingSlots_.size());
    for (const auto& ref : usingViews_)
        if (auto* view = ref.get()) out.push_back(view);
    return out;
}

// Reuses a player that already has this model, or makes one and starts loading. For a pooled
// player the callback runs before this method returns, so callers cannot rely on having the return
// value inside it.
CharacterPlayer* FighterViewPool::AllocateCharacterPlayer(engine::Transform* parent, const std::string& characterModelId,
                                                          const std::string& assetLabel, PlayerLoaded onLoadModelComplete) {
    auto& stack = unusedCharacterPlayerStack[characterModelId];
    CharacterPlayer* player = PopLive(stack);
    const bool isNew = player == nullptr;
    if (isNew) {
        engine::GameObject* go = engine::GameObject::Create(characterModelId, nullptr);
        player = go->AddComponent<CharacterPlayer>();
        go->AddComponent<Billboard>();
    }
    player->gameObject()->SetActive(true);
    // Listeners from the last use are removed so that events of the new fighter do not reach the
    // old one's handlers.
    player->SetMotionEventListener(nullptr);
    player->SetOnceMotionEndListener(nullptr);
    // A pooled player may have been hidden by its last fighter; the view's own show in Allocate
    // came before any player was attached.
    player->SetVisible(true);
    ParentAndReset(player->gameObject(), parent);
    if (isNew) {
        player->LoadModelAsyncWithLabel(characterModelId, assetLabel,
                                        [onLoadModelComplete](CharacterPlayer* p) {
                                            if (onLoadModelComplete) onLoadModelComplete(p);
                                        });
    } else if (onLoadModelComplete) {
        onLoadModelComplete(player);
    }
    return player;
}

// Returns the object at once, but it stays inactive until its collection arrives and
// OnCollectionLoaded activates it. If the path format is bad, the error is logged, the callbacks
// never run and the object stays inactive.
engine::GameObject* FighterViewPool::AllocateCharacter(engine::Transform* parent, const std::string& characterId,
                                                       BehaviorLoaded onLoadBehaviorComplete, EffectsLoaded onLoadEffectModules,
                                                       ProjectilesLoaded onLoadProjectiles) {
    auto& stack = unusedCharacterStack[characterId];
    engine::GameObject* go = PopLive(stack);
    const bool fromPool = go != nullptr;
    if (!go) {
        go = engine::GameObject::Create("Behaviour", nullptr);
        go->SetActive(false);
    } else {
        resetBehaviors(go);
    }
    ParentAndReset(go, parent);

    std::string address;
    SharedData* const shared = GetSharedData();
    if (shared && shared->battleWorldListener) {
        try {
            address = engine::ToLowerAscii(Morvant::Utility::StringFormat::Format(
                shared->battleWorldListener->GetCollectionTemplatePath(characterId), characterId));
        } catch (const Morvant::Utility::FormatError& error) {
            engine::Debug::LogError(std::string("FighterViewPool: bad collection path format: ") + error.what());
            return go;
        }
    }
    engine::Ref<engine::GameObject> object(go);
    engine::Ref<FighterViewPool> self(this);
    // The lambda outlives this call, so it captures copies of the callbacks and checked references
    // to the pool and object instead of raw pointers.
    LoadCollection(address, [=](CharacterCollection* collection) {
        if (auto* pool = self.get())
            pool->OnCollectionLoaded(object, characterId, fromPool, collection, onLoadBehaviorComplete,
                                     onLoadEffectModules, onLoadProjectiles);
    });
    return go;
}

// A collectionLoader, when set, replaces the asset manager completely. Otherwise onLoaded is
// dropped if the pool is gone by the time the asset arrives, and receives null if the load gave no
// asset.
void FighterViewPool::LoadCollection(const std::string& address, std::function<void(CharacterCollection*)> onLoaded) {
    if (collectionLoader) {
        collectionLoader(address, std::move(onLoaded));
        return;
    }
    engine::Ref<FighterViewPool> self(this);
    (void)AssetManager::Instance()->LoadAssetAsync<engine::ObjectTemplate>(
        address, {},
        [self, address, onLoaded = std::move(onLoaded)](std::shared_ptr<engine::ObjectTemplate> asset) {
            if (auto* pool = self.get()) onLoaded(pool->CollectionOf(address, asset));
        },
        {});
}

// Keeps one instance per address and shares it between characters. If a later load yields a
// different asset object, the old instance is destroyed and rebuilt, so pointers to its collection
// must not be kept across loads.
CharacterCollection* FighterViewPool::CollectionOf(const std::string& address,
                                                   const std::shared_ptr<engine::ObjectTemplate>& asset) {
    if (!asset) return nullptr;
    LoadedCollection& loaded = loadedCollections_[address];
    if (loaded.asset != asset || !loaded.instance) {
        if (auto* old = loaded.instance.get()) engine::Object::Destroy(old);
        loaded.asset = asset;
        loaded.instance = asset->Instantiate(recycleTransform());
    }
    auto* collection = loaded.instance->GetComponent<CharacterCollection>();
    if (!collection)
        engine::Debug::LogWarning("FighterViewPool: the collection template at " + address + " has no CharacterCollection");
    return collection;
}

// Completes AllocateCharacter. Effects and projectiles are delivered first, and also when the
// collection has no characterAI; in that case the object stays inactive and the behaviour callback
// is not called.
void FighterViewPool::OnCollectionLoaded(const engine::Ref<engine::GameObject>& behaviourObject, const std::string& characterId,
                                         bool fromPool, CharacterCollection* collection,
                                         const BehaviorLoaded& onLoadBehaviorComplete, const EffectsLoaded& onLoadEffectModules,
                                         const ProjectilesLoaded& onLoadProjectiles) {
    engine::GameObject* go = behaviourObject.get();
    if (!collection || !go) return;
    // Recycled before its collection arrived: it waits in its stack and must stay inactive.
    if (const auto* stack = unusedCharacterStack.get(characterId);
        stack && std::find(stack->begin(), stack->end(), behaviourObject) != stack->end())
        return;
    if (onLoadEffectModules) onLoadEffectModules(collection->Effects());
    if (onLoadProjectiles) onLoadProjectiles(collection->Projectiles);
    if (!collection->characterAI) return;
    // A pooled object normally brings its tree along. One that was recycled before its first
    // collection arrived has none, so it falls through and gets a new instance like a fresh
    // object.
    bt::BehaviorTree* tree = fromPool ? resetBehaviors(go) : nullptr;
    if (!tree) {
        engine::GameObject* instance = collection->characterAI->Instantiate(go->transform());
        tree = resetBehaviors(instance);
    }
    engine::GameObject* original = TemplateInstance(collection->characterAI);
    bt::BehaviorTree* templateTree = original ? original->GetComponentInChildren<bt::BehaviorTree>(true) : nullptr;
    // Activation waits until the trees are reset, so none starts by itself, and comes before the
    // callback, which therefore receives a tree on an active object.
    go->SetActive(true);
    if (onLoadBehaviorComplete) onLoadBehaviorComplete(tree, templateTree);
}

// Synchronous counterpart of AllocateCharacter for a template already at hand. Both output
// pointers are null if the template is missing, and may also be null if it contains no tree.
engine::GameObject* FighterViewPool::AllocateBehaviourObject(engine::Transform* parent,
                                                             const engine::Ref<engine::ObjectTemplate>& behaviourTemplate,
                                                             bt::BehaviorTree*& behavior, bt::BehaviorTree*& templateBehavior) {
    behavior = nullptr;
    templateBehavior = nullptr;
    engine::ObjectTemplate* original = behaviourTemplate.get();
    if (!original) return nullptr;
    auto& stack = unusedBehaviourStack[original->name()];
    engine::GameObject* go = PopLive(stack);
    if (!go) {
        // Made under the inactive recycle object, so its trees do not start before they are reset.
        go = original->Instantiate(recycleTransform());
        go->SetActive(false);
    }
    behavior = resetBehaviors(go);
    engine::GameObject* pristine = TemplateInstance(behaviourTemplate);
    templateBehavior = pristine ? pristine->GetComponentInChildren<bt::BehaviorTree>(true) : nullptr;
    go->SetActive(true);
    // A new object only leaves the inactive recycle parent here, after its trees were reset.
    ParentAndReset(go, parent);
    return go;
}

void FighterViewPool::PrewarmPool(const engine::Ref<engine::ObjectTemplate>& behaviourTemplate, int count, int max) {
    if (count < 1 || !behaviourTemplate) return;
    auto& stack = unusedBehaviourStack[behaviourTemplate->name()];
    const int pooled = static_cast<int>(stack.size());
    // Adds at most count objects without taking the stack past max: with count 5, max 8 and 6
    // pooled it makes 2, and with 9 pooled it makes none.
    const int n = std::min(count, std::max(0, max - pooled));
    for (int i = 0; i < n; ++i) {
        engine::GameObject* go = behaviourTemplate->Instantiate(recycleTransform());
        go->SetActive(false);
        // Deserializes the tree now, so that the work does not fall on the first allocation during
        // battle.
        if (auto* tree = resetBehaviors(go)) tree->DeserializeNow();
        stack.emplace_back(go);
    }
}

// Destroys only players waiting in the stacks. Those attached to fighters or still playing a death
// motion are untouched, and the latter are pooled as usual when they finish.
void FighterViewPool::DisposeUnusedCharacterPlayers() {
    for (auto& [key, stack] : unusedCharacterPlayerStack) {
        for (const auto& ref : stack) {
            if (auto* player = ref.get()) {
                player->Dispose();
                engine::Object::Destroy(player->gameObject());
            }
        }
    }
    unusedCharacterPlayerStack.clear();
}

// Stops every tree below the object from starting or restarting by itself and leaves only the
// first one enabled, which is returned for the caller to run. Inactive children are included
// because most callers pass an object that is still switched off.
bt::BehaviorTree* FighterViewPool::resetBehaviors(engine::GameObject* behaviorSceneObject) {
    if (!behaviorSceneObject) return nullptr;
    auto trees = behaviorSceneObject->GetComponentsInChildren<bt::BehaviorTree>(true);
    for (std::size_t i = 0; i < trees.size(); ++i) {
        trees[i]->SetStartWhenEnabled(false);
        trees[i]->SetRestartWhenComplete(false);
        trees[i]->SetResetValuesOnRestart(false);
        if (i > 0) trees[i]->SetEnabled(false);
    }
    return trees.empty() ? nullptr : trees.front();
}

// Counts stack entries, including any whose object was destroyed while pooled, since PopLive
// removes those only when it meets them.
std::size_t FighterViewPool::unusedBehaviourCount(const std::string& templateName) const {
    const auto* stack = unusedBehaviourStack.get(templateName);
    return stack ? stack->size() : 0;
}

std::size_t FighterViewPool::unusedCharacterPlayerCount(const std::string& characterModelId) const {
    const auto* stack = unusedCharacterPlayerStack.get(characterModelId);
    return stack ? stack->size() : 0;
}

std::size_t FighterViewPool::unusedCharacterCount(const std::string& characterId) const {
    const auto* stack = unusedCharacterStack.get(characterId);
    return stack ? stack->size() : 0;
}

// The cast only serves to build the lookup key; the player is not modified.
bool FighterViewPool::IsPlayingDeath(const CharacterPlayer* player) const {
    return player && callbacksOnPlayingDeath.contains(engine::Ref<CharacterPlayer>(const_cast<CharacterPlayer*>(player)));
}

void FighterViewPool::Reflect(engine::TypeBuilder<FighterViewPool>& type) {
    type.Name("Project.BattleModule.FighterViewPool");
    type.Field("characterRoot", &FighterViewPool::characterRoot);
    type.Field("physicsRoot", &FighterViewPool::physicsRoot);
}

}  // namespace Project::BattleModule

// Collection templates carry it; registered with the pool that loads them.
