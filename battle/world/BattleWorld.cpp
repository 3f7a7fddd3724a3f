/*
 * Runs a battle as a state machine that spreads a tick over several update steps: the behaviour
 * trees of one fighter group, then the ordered systems, then physics, then a wait until the tick's
 * steps are used up. Trees and systems stop when the step's time budget is spent and go on in the
 * next step from a stored cursor; the tick's last step ignores the budget and finishes the work.
 * Shared data and the ECS world must exist before StartBattle, and the first step after it
 * prepares the fighters. The fighter lists, the node table and the group index describe the same
 * membership and must change together. Ending the battle sets the state to None, which turns later
 * steps into no-ops.
 */
#include "battle/world/BattleWorld.h"

#include <algorithm>
#include <exception>
#include <stdexcept>

#include "battle/core/BattleComponents.h"
#include "battle/core/IBattleWorldListener.h"
#include "battle/core/SharedData.h"
#include "battle/core/SharedFilters.h"
#include "battle/systems/BattleHelper.h"
#include "battle/view/effects/EffectManager.h"
#include "battle/view/fighters/FighterView.h"
#include "battle/world/BattleSystemList.h"
#include "foundation/scene/ObjectReference.h"
#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "platform/core/ProfilerRecorder.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/ecs/Systems.h"
#include "platform/ecs/World.h"
#include "platform/physics2d/PhysicsWorld.h"

namespace Project::BattleModule {

namespace {
constexpr int kInitialEntities = 4096;
}  // namespace

template <class Step>
void BattleWorld::forEachViewInUse(Step&& step) {
    // Each view's step follows three pointers; warming the caches a few views ahead, one
    // pointer per view, hides most of those waits at thousands of views.
    constexpr std::size_t kStages = 4;
    const std::vector<FighterView*> views = viewsInUse();
    const std::size_t count = views.size();
    for (std::size_t i = 0; i < count; ++i) {
        // The stage equals the distance ahead minus one, so a view passes through the stages from
        // 3 down to 0. View 4, for example, gets stage 3 while view 0 is stepped, stage 2 at view
        // 1, stage 1 at view 2 and stage 0 at view 3.
        for (std::size_t stage = 0; stage < kStages; ++stage)
            if (i + stage + 1 < count) views[i + stage + 1]->PrefetchPresentation(static_cast<int>(stage));
        step(views[i]);
    }
}

// The physics world exists from construction on, so updatePhysics uses it without a null check,
// unlike the ECS world, which setupEcs creates later.
BattleWorld::BattleWorld() : physicsWorld(std::make_unique<physics2d::PhysicsWorld>()) {}

BattleWorld::~BattleWorld() {
    // The reset hooks give the components' pooled containers back; then the systems, which
    // hold the world and the context.
    if (ecsWorld) ecsWorld->DelAllEntities();
    // The cell search cache holds lists of this battle's fighters.
    BattleHelper::ClearPositionCellCache();
    ecsUpdateSystems.reset();
    ecsWorld.reset();
}

void BattleWorld::Awake() {
    updateFighterViews.clear();
    _nodeTable.clear();
    objectReference = GetComponent<Morvant::Tools::ObjectReference>();
}

void BattleWorld::Update() {
    const std::int64_t started = engine::ProfilerCounters::ThreadCpuNanoseconds();
    // A negative additionUpdate still gives one step; a value of 2 gives three. The profiler
    // sample covers all of them together and counts this thread's CPU time, not elapsed time.
    const int steps = std::max(additionUpdate, 0) + 1;
    for (int i = 0; i < steps; ++i) UpdateOnce();
    engine::ProfilerCounters::Sample(kUpdateCounter, engine::ProfilerCounters::ThreadCpuNanoseconds() - started);
}

bool BattleWorld::IsInBattle() const noexcept {
    // The range test relies on the order of the State enum: a new in-battle state has to stand
    // between PrepareRunning and WaitTickEndPhase to be counted.
    return runningState >= State::PrepareRunning && runningState <= State::WaitTickEndPhase;
}

// Throws when the shared data, the world or the systems are absent. The step methods dereference
// these without a check, so StartBattle goes through here before it leaves the idle state.
SharedData& BattleWorld::requireShared(const char* operation) const {
    if (!sharedData || !ecsWorld || !ecsUpdateSystems)
        throw std::logic_error(std::string("BattleWorld::") + operation + " before Initialize");
    return *sharedData;
}

// Has to come before buildEcsWorld, which passes the shared data to the systems and dereferences
// it. The pool receives a plain pointer and no share of the ownership, so a replaced SharedData
// must be injected again, as happens here.
void BattleWorld::installSharedData(std::shared_ptr<SharedData> shared) {
    sharedData = std::move(shared);
    if (auto* pool = fighterViewPool.get()) pool->Inject(sharedData.get(), this);
}

// Builds into locals and fills the members only after Init has returned, so an exception on the
// way leaves the members as they were. It also means that ecsWorld and ecsUpdateSystems do not yet
// refer to the new objects while the systems initialise.
void BattleWorld::setupEcs() {
    auto world = std::make_unique<ecs::World>(kInitialEntities);
    auto systems = std::make_unique<ecs::Systems>(*world, sharedData);
    BattleSystemList::Settings settings;
    settings.attackSpeedMin = parametersAttackSpeedMin_;
    settings.attackSpeedMax = parametersAttackSpeedMax_;
    // The callback keeps an engine::Ref and asks it for the world at each call, doing nothing if
    // it yields null, instead of capturing a plain this pointer.
    settings.onBattleEnd = [self = engine::Ref<BattleWorld>(this)](bool result) {
        if (BattleWorld* world = self.get()) world->onBattleEnd(result);
    };
    // A custom builder replaces the standard list entirely; it gets the same settings and must
    // wire up onBattleEnd itself if its systems are to end the battle.
    if (systemListBuilder) systemListBuilder(*systems, settings);
    else BattleSystemList::Add(*systems, settings);
    systems->Init();
    ecsWorld = std::move(world);
    ecsUpdateSystems = std::move(systems);
}

// The filters and pools are taken from the world, so setupEcs goes first. playerHeroFilter is a
// plain pointer obtained for this very world and is therefore fetched again on each build.
void BattleWorld::buildEcsWorld() {
    setupEcs();
    SharedFilters::Build(*sharedData, *ecsWorld);
    SharedFilters::FetchPools(*sharedData, *ecsWorld);
    playerHeroFilter = &SharedFilters::PlayerHeroFilter(*ecsWorld);
}

std::size_t BattleWorld::GetSystemCount() const {
    if (!ecsUpdateSystems) return 0;
    std::vector<ecs::ISystem*> run;
    return ecsUpdateSystems->GetRunSystems(run);
}

// --- Settings ---------------------------------------------------------------------------

void BattleWorld::SetGameSpeed(float speed) {
    gameSpeed = speed;
    setModuleSpeed(speed);
}

// Changes the speed of effects and views without touching gameSpeed, which lets Pause pass 0 and
// Resume restore the stored speed.
void BattleWorld::setModuleSpeed(float speed) {
    if (effectManager) effectManager->SetGlobalSpeed(speed);
    if (auto* pool = fighterViewPool.get()) pool->SetGlobalSpeed(speed);
}

// framesPerTick is the number of update steps in a tick, and physicCount the number of parts a
// physics step is cut into. dynamicExceed is only the starting budget of a step: adaptBudget moves
// it at the end of each tick and caps it at maxExceed.
void BattleWorld::SetUpdateSetting(float fixedDelta, double maxExceed, double dynamicExceed, int framesPerTick,
                                   float physicFixedDelta, int physicCount, float threshold) {
    updateFixedDelta = fixedDelta;
    maxUpdateExceedTime = maxExceed;
    dynamicUpdateExceedTime = dynamicExceed;
    updateFramesPerTick = framesPerTick;
    physicUpdateFixedDelta = physicFixedDelta;
    physicUpdateCount = physicCount;
    velocityThreshold = threshold;
}

// Takes effect at the next checkSeperateSetting. With a threshold of 100 and a listCount of 4, 99
// characters share one group and 100 are split into four.
void BattleWorld::SetSeparateSetting(int threshold, int listCount) {
    separateThreshold = threshold;
    separateListCount = listCount;
}

void BattleWorld::SetUpdateAdjust(float adjustUpward, float adjustDownward) {
    updateExceedTimeAdjustUpward = adjustUpward;
    updateExceedTimeAdjustDownward = adjustDownward;
}

// --- Start, pause, end ------------------------------------------------------------------

void BattleWorld::StartBattle() {
    SharedData& shared = requireShared("StartBattle");
    // Set before the systems run, because runAllSystems stops as soon as the state differs from
    // the one it was given.
    runningState = State::PrepareRunning;
    shared.stageId = shared.battleWorldListener ? shared.battleWorldListener->GetStageId() : std::string();
    shared.logger = std::make_shared<SharedData::Logger>();
    shared.timeSinceStartup = 0.0f;
    shared.loopEffectUniqueID = 1;
    shared.loopEffectLookUps.clear();
    shared.globalProjectilesTemplate.clear();
    shared.globalProjectilesEntity.clear();
    troopSummonCooldownTimeCount = 0.0f;
    troopSummonCount = troopSummonInitCount;
    // Failures are logged once per source until this set is cleared, so a system that failed in
    // the last battle is reported again in this one.
    reportedFailures_.clear();
    BattleHelper::ClearPositionCellCache();
    ecsUpdateSystems->GetRunSystems(updateEcsSystems);
    runAllSystems(State::PrepareRunning);
    // Added after the first pass over the systems, so that pass runs without this entity.
    ecsWorld->GetPool<CheckBattleResult>().Add(ecsWorld->NewEntity());
}

void BattleWorld::Pause() {
    if (!IsInBattle()) return;
    // The tree cursor and the system index are left alone, so Resume continues in the middle of a
    // tick: a battle paused before system 40 goes on with system 40.
    runningStateTemp = runningState;
    runningState = State::Pause;
    setModuleSpeed(0.0f);
}

void BattleWorld::Resume() {
    if (runningState != State::Pause) return;
    runningState = runningStateTemp;
    setModuleSpeed(gameSpeed);
}

// Running out of time counts as a defeat; outside a battle the call is ignored.
void BattleWorld::BattleTimeUp() {
    if (IsInBattle()) onBattleEnd(false);
}

void BattleWorld::onBattleEnd(bool result) {
    if (sharedData && sharedData->logger) sharedData->logger->battleResult = result;
    // Comes before the event and the callback, so both find the state already None. It is also
    // what makes runAllSystems and the ECS phase notice that a system has ended the battle.
    runningState = State::None;
    if (fsm::StateMachine* machine = worldFSM.get()) machine->SendEvent("battle_end");
    if (onBattleEndCallback) onBattleEndCallback();
}

// --- Update groups ----------------------------------------------------------------------

void BattleWorld::emptyGroup(FighterList& group) {
    for (const auto& view : group) {
        _nodeTable.erase(view);
        groupOfView_.erase(view);
    }
    group.clear();
}

// Picks the number of groups from the character count and returns whether it changed, in which
// case the caller deals the fighters anew. Surplus lists are emptied but kept, so
// updateFighterViews can be longer than updateSeparateCount. A missing filter counts as zero
// characters.
bool BattleWorld::checkSeperateSetting() {
    SharedData& shared = *sharedData;
    const int previous = shared.updateSeparateCount;
    const int characters = shared.allCharactersFilter ? shared.allCharactersFilter->GetEntitiesCount() : 0;
    const int count = characters < separateThreshold ? 1 : std::max(separateListCount, 1);
    shared.updateSeparateCount = count;
    for (std::size_t i = static_cast<std::size_t>(count); i < updateFighterViews.size(); ++i)
        emptyGroup(updateFighterViews[i]);
    while (updateFighterViews.size() < static_cast<std::size_t>(count)) updateFighterViews.emplace_back();
    return previous != count;
}

// The pool fills the lists and the node table; the group index is then rebuilt from the finished
// lists so that all three agree. Without a pool the lists end up empty.
void BattleWorld::dealAllFighters() {
    // Every list is emptied by the deal, so no old node survives it.
    _nodeTable.clear();
    groupOfView_.clear();
    if (auto* pool = fighterViewPool.get())
        pool->SepareteAllUsingFighters(updateFighterViews, _nodeTable, sharedData->updateSeparateCount);
    else
        for (auto& group : updateFighterViews) group.clear();
    for (std::size_t g = 0; g < updateFighterViews.size(); ++g)
        for (const auto& view : updateFighterViews[g]) groupOfView_[view] = g;
}

// Puts a fighter that appears during the battle into a random group. If that group is being ticked
// and the cursor still has a node ahead, the new fighter is reached in the same phase; once the
// cursor is Done, it waits for the group's next turn.
void BattleWorld::tryAddSeparateFighter(FighterView& view) {
    if (!IsInBattle() || !sharedData) return;
    const int count = std::max(sharedData->updateSeparateCount, 1);
    while (updateFighterViews.size() < static_cast<std::size_t>(count)) updateFighterViews.emplace_back();
    // Removes an earlier membership first; otherwise a view added twice would sit in two lists
    // while the tables knew only the second.
    ClearSingleFighter(view);
    const auto index = static_cast<std::size_t>(engine::Random::Range(0, count));
    FighterList& group = updateFighterViews[index];
    engine::Ref<FighterView> ref(&view);
    group.push_back(ref);
    _nodeTable.set(ref, std::prev(group.end()));
    groupOfView_[ref] = index;
}

// Takes a view out of its list in the middle of a tick if need be. A view without a table entry is
// ignored. The cursor has to move before the erase, since the node's successor cannot be read
// afterwards: with the cursor at B in A, B, C it moves to C, and with B last it becomes Done.
void BattleWorld::ClearSingleFighter(FighterView& view) {
    if (!IsInBattle()) return;
    const engine::Ref<FighterView> ref(&view);
    auto found = _nodeTable.find(ref);
    if (found == _nodeTable.end()) return;
    const FighterList::iterator node = found->second;
    const auto index = groupOfView_.find(ref);
    if (index == groupOfView_.end() || index->second >= updateFighterViews.size()) return;
    FighterList& group = updateFighterViews[index->second];
    // The tree phase's next node moves on rather than dangle.
    if (_iterateNode.where == TreeCursor::Where::At && _iterateNode.node == node) {
        _iterateNode.node = std::next(node);
        if (_iterateNode.node == group.end()) _iterateNode.where = TreeCursor::Where::Done;
    }
    group.erase(node);
    _nodeTable.erase(ref);
    groupOfView_.erase(ref);
}

// --- One step ---------------------------------------------------------------------------

template <class F>
void BattleWorld::guarded(const void* source, const char* what, F&& run) {
    try {
        run();
    } catch (const std::exception& error) {
        if (reportedFailures_.insert(source).second)
            engine::Debug::LogError(std::string("[BattleWorld] ") + what + " failed and is skipped: " + error.what());
    } catch (...) {
        if (reportedFailures_.insert(source).second)
            engine::Debug::LogError(std::string("[BattleWorld] ") + what + " failed and is skipped");
    }
}

bool BattleWorld::budgetUsed() const {
    // The real-time clock never runs back, so without a budget the step is used up at once.
    if (dynamicUpdateExceedTime <= 0.0) return true;
    return engine::Time::realtimeSinceStartup() - realtimeOfUpdateStarted >= dynamicUpdateExceedTime;
}

// Each phase falls through to the next within one step as long as the budget lasts, so a light
// tick does its work in its first step and waits through the others.
void BattleWorld::UpdateOnce() {
    if (runningState == State::None || runningState == State::Pause) return;
    if (runningState == State::TickStart) {
        beginTick();
    } else if (runningState == State::PrepareRunning) {
        prepareBattle();
        isLastFrameOfTick = frameCountPerTick >= updateFramesPerTick - 1;
        realtimeOfUpdateStarted = engine::Time::realtimeSinceStartup();
        return;
    }
    // Computed after beginTick, which resets frameCountPerTick. With three frames per tick the
    // counts 0 and 1 give false and 2 gives true; with one frame or fewer each step is a last
    // step, and the budget never interrupts it.
    isLastFrameOfTick = frameCountPerTick >= updateFramesPerTick - 1;
    realtimeOfUpdateStarted = engine::Time::realtimeSinceStartup();

    if (runningState == State::BehaviorTreePhase) {
        if (!runTreePhase()) {
            accountStep();
            return;
        }
        runningState = State::ECSPhase;
    }
    if (runningState == State::ECSPhase) {
        if (!runEcsPhase()) {
            accountStep();
            return;
        }
        // A system may have ended the battle during this phase. Physics is then skipped and the
        // state stays None instead of being overwritten with the next tick's.
        if (runningState == State::ECSPhase) {
            runningState = State::PhysicsPhase;
            sharedData->HUDNeedUpdate = true;
            updatePhysics();
            runningState = isLastFrameOfTick ? State::TickStart : State::WaitTickEndPhase;
        }
        accountStep();
        return;
    }
    if (runningState == State::WaitTickEndPhase) {
        if (isLastFrameOfTick) runningState = State::TickStart;
        accountStep();
    }
}

void BattleWorld::beginTick() {
    SharedData& shared = *sharedData;
    // Game speed lengthens the simulated time of a tick, not the number of ticks: a fixed delta of
    // 0.1 at speed 2 advances the battle by 0.2.
    const float a = gameSpeed * updateFixedDelta;
    shared.timeSinceStartup += a;
    shared.deltaTime = a;
    troopSummonCooldownTimeCount += a;

    separateIndex += 1;
    // Each tick serves one group, in turn. Regrouping is considered only when the turn returns to
    // group 0, so a change in the character count does not reshuffle the lists halfway through a
    // round.
    if (separateIndex >= shared.updateSeparateCount) {
        separateIndex = 0;
        if (checkSeperateSetting()) dealAllFighters();
    } else if (separateIndex == 0) {
        if (checkSeperateSetting()) dealAllFighters();
    }
    // A group's trees run once per round, so their time step covers the whole round: with a delta
    // of 0.1 and four groups it is 0.4. It is computed after the regrouping so that it uses the
    // new count.
    shared.separateDeltaTime = shared.deltaTime * static_cast<float>(shared.updateSeparateCount);

    forEachViewInUse([this](FighterView* view) {
        if (view->isUsing) view->UpdateMotionTime(updateFixedDelta);
    });

    iterateIndex = 0;
    // Must follow the possible deal above, which empties the lists and would invalidate a node
    // kept from the previous tick.
    _iterateNode = {};
    // The length of the finished tick in steps, handed to the views' smooth movement. It is 0
    // throughout the first tick, because prepareBattle does not count its own step.
    lastFrameCountPerTick = frameCountPerTick;
    frameCountPerTick = 0;
    tickUpdateElapsed = 0.0;
    runningState = State::BehaviorTreePhase;
}

// Returns true when the group is finished and false when the budget interrupts it, with the cursor
// kept for the next step. An index outside the lists counts as finished.
bool BattleWorld::runTreePhase() {
    if (separateIndex < 0 || static_cast<std::size_t>(separateIndex) >= updateFighterViews.size()) return true;
    FighterList& group = updateFighterViews[static_cast<std::size_t>(separateIndex)];
    if (_iterateNode.where == TreeCursor::Where::NotStarted) {
        _iterateNode.node = group.begin();
        _iterateNode.where = group.empty() ? TreeCursor::Where::Done : TreeCursor::Where::At;
    }
    // With a budget the clock is read every few trees only: at thousands of fighters a read
    // per tree adds up, and a step then overruns its budget by a few small ticks at most.
    constexpr int kTreesPerClockRead = 4;
    int treesSinceClockRead = 0;
    const auto overBudget = [&] {
        if (dynamicUpdateExceedTime > 0.0 && ++treesSinceClockRead < kTreesPerClockRead) return false;
        treesSinceClockRead = 0;
        return budgetUsed();
    };
    // The views sit in list nodes spread over the heap, and each check below follows a pointer
    // further; warming the caches a few views ahead, one step per view, hides those waits.
    // Each step reads only what the step before it loaded a view earlier.
    const auto warmAhead = [&group](FighterList::iterator next) {
        // With B next in A, B, C, D, E, this call warms the tick targets of B, the view of C, the
        // identity of D and the node of E. Near the end of the list fewer entries are filled, and
        // the checks on ahead skip the rest.
        FighterList::iterator at[4];
        int ahead = 0;
        for (; ahead < 4 && next != group.end(); ++ahead, ++next) at[ahead] = next;
        if (ahead > 0)
            if (FighterView* view = at[0]->get()) view->PrefetchTreeTickTargets();
        if (ahead > 1)
            if (FighterView* view = at[1]->get()) view->PrefetchView();
        if (ahead > 2) __builtin_prefetch(at[2]->identity());
        if (ahead > 3) __builtin_prefetch(&*at[3]);
    };
    while (_iterateNode.where == TreeCursor::Where::At) {
        const FighterList::iterator node = _iterateNode.node;
        // Advance first: the tick may take this very view out of the group.
        _iterateNode.node = std::next(node);
        if (_iterateNode.node == group.end()) _iterateNode.where = TreeCursor::Where::Done;
        else warmAhead(_iterateNode.node);
        FighterView* view = node->get();
        // Inactive, unused or dead fighters are passed over but stay in the group; removal is left
        // to ClearSingleFighter or the next deal.
        if (view && view->gameObject()->activeSelf() && view->isUsing &&
            BattleHelper::IsEntityFighterAndAlive(*ecsWorld, view->fighterEntity()))
            guarded(view, "behaviour tree tick", [view] { view->TickBehaviorTree(); });
        // No budget check follows the group's last tree, so the phase ends and at least one system
        // still runs in the same step.
        if (_iterateNode.where == TreeCursor::Where::At && !isLastFrameOfTick && overBudget()) return false;
    }
    return true;
}

bool BattleWorld::runEcsPhase() {
    // Reached with nothing left when the budget ran out right after the last system; the phase
    // then ends at once and physics gets its turn.
    if (iterateIndex >= updateEcsSystems.size()) return true;
    while (iterateIndex < updateEcsSystems.size()) {
        ecs::ISystem* system = updateEcsSystems[iterateIndex];
        guarded(system, "system", [&] { system->Run(*ecsUpdateSystems); });
        // Advances even if the system threw, so a failing system cannot hold up the tick.
        iterateIndex += 1;
        // Also after the last system: physics then waits for the next step.
        if (!isLastFrameOfTick && budgetUsed()) return false;
    }
    return true;
}

// Makes a full pass without regard to the budget, for use around the battle's start, and stops
// early once a system changes the state.
void BattleWorld::runAllSystems(State whileState) {
    for (ecs::ISystem* system : updateEcsSystems) {
        guarded(system, "system", [&] { system->Run(*ecsUpdateSystems); });
        if (runningState != whileState) return;
    }
}

void BattleWorld::accountStep() {
    // At most one summon is added per step and the excess time is dropped: with a cooldown of 1.0,
    // a count of 1.25 goes back to 0, not to 0.25.
    if (troopSummonCooldownTimeCount >= troopSummonCooldown) {
        troopSummonCooldownTimeCount = 0.0f;
        troopSummonCount += 1;
    }
    frameCountPerTick += 1;
    tickUpdateElapsed += engine::Time::realtimeSinceStartup() - realtimeOfUpdateStarted;
    if (isLastFrameOfTick) adaptBudget();
    forEachViewInUse([this](FighterView* view) { view->UpdateSmoothMoveCharacter(lastFrameCountPerTick); });
}

// Moves the budget part of the way towards the average time per step of the finished tick, with
// separate factors for rising and falling. A budget of 4 ms, an average of 8 ms and an upward
// factor of 0.5 give 6 ms, unless the maximum is lower.
void BattleWorld::adaptBudget() {
    const double average = tickUpdateElapsed / static_cast<double>(std::max(updateFramesPerTick, 1));
    const double factor = average > dynamicUpdateExceedTime ? updateExceedTimeAdjustUpward : updateExceedTimeAdjustDownward;
    dynamicUpdateExceedTime += (average - dynamicUpdateExceedTime) * factor;
    if (dynamicUpdateExceedTime > maxUpdateExceedTime) dynamicUpdateExceedTime = maxUpdateExceedTime;
}

void BattleWorld::updatePhysics() {
    // Steps the physics world only; true when every step ran.
    auto step = [this] {
        bool ran = true;
        // Leftover time carries over to the next tick. With a physics delta of 0.5 at speed 1.5
        // the count reaches 0.75, which runs one step and leaves 0.25; the next tick reaches 1.0
        // and runs two.
        physicTimeCount += physicUpdateFixedDelta * gameSpeed;
        // A step that is not positive would never drain the accumulator.
        if (physicUpdateFixedDelta > 0.0f) {
            while (physicTimeCount >= physicUpdateFixedDelta) {
                const float subStep = physicUpdateFixedDelta / static_cast<float>(std::max(physicUpdateCount, 1));
                // Simulate stands before the && so that it runs even after an earlier sub-step
                // returned false. A count of zero runs no sub-step, yet the accumulator still
                // drains.
                for (int i = 0; i < physicUpdateCount; ++i) ran = physicsWorld->Simulate(subStep) && ran;
                physicTimeCount -= physicUpdateFixedDelta;
            }
        }
        return ran;
    };
    if (FighterViewPool* pool = fighterViewPool.get())
        pool->SyncAroundPhysicsStep(enablePhysicMovePosition, velocityThreshold, step);
    else
        step();
}

void BattleWorld::prepareBattle() {
    SharedData& shared = *sharedData;
    tickUpdateElapsed = 0.0;
    lastFrameCountPerTick = 0;
    physicTimeCount = 0.0f;
    frameCountPerTick = 0;
    // One before the first group, so that the first beginTick lands on group 0 and checks the
    // grouping.
    separateIndex = -1;
    const float a = gameSpeed * updateFixedDelta;
    shared.deltaTime = a;
    shared.timeSinceStartup += a;
    ecsUpdateSystems->GetRunSystems(updateEcsSystems);
    checkSeperateSetting();
    // Deals regardless of what the check returned: the group count may equal the last battle's
    // while the fighters differ.
    dealAllFighters();
    shared.separateDeltaTime = shared.deltaTime * static_cast<float>(shared.updateSeparateCount);
    for (FighterView* view : viewsInUse())
        BattleHelper::ApplyOuterBuffToFighter(shared, *ecsWorld, view->fighterEntity());
    // The first pass handles the outer buffs before the fighters are enabled, the second runs with
    // them enabled. Either may end the battle, hence a state check after each.
    runAllSystems(State::PrepareRunning);
    // A battle the systems ended stays ended.
    if (runningState != State::PrepareRunning) return;
    for (FighterView* view : viewsInUse()) view->EnableFighterBehaviour();
    runAllSystems(State::PrepareRunning);
    if (runningState != State::PrepareRunning) return;
    updatePhysics();
    runningState = State::TickStart;
}

std::vector<FighterView*> BattleWorld::viewsInUse() const {
    if (const FighterViewPool* pool = fighterViewPool.get()) return pool->UsingFighters();
    return {};
}

// The names are strings independent of the C++ identifiers, so renaming a member leaves its
// registered name unchanged until the string is edited too.
void BattleWorld::Reflect(engine::TypeBuilder<BattleWorld>& type) {
    type.Name("Project.BattleModule.BattleWorld");
    type.Field("worldHUDSceneObject", &BattleWorld::worldHUDSceneObject);
    type.Field("battleWorldHUD", &BattleWorld::battleWorldHUD);
    type.Field("worldEffectRoot", &BattleWorld::worldEffectRoot);
    type.Field("worldCameraObject", &BattleWorld::worldCameraObject);
    type.Field("dragCamera", &BattleWorld::dragCamera);
    type.Field("pinchCamera", &BattleWorld::pinchCamera);
    type.Field("constrainToOrthographic", &BattleWorld::constrainToOrthographic);
    type.Field("cameraPlane", &BattleWorld::cameraPlane);
    type.Field("worldFSM", &BattleWorld::worldFSM);
    type.Field("fighterViewPool", &BattleWorld::fighterViewPool);
    type.Field("terrainRoot", &BattleWorld::terrainRoot);
    type.Field("intelligentZoomSpeed", &BattleWorld::intelligentZoomSpeed);
    type.Field("intelligentMoveSpeed", &BattleWorld::intelligentMoveSpeed);
    type.Field("intelligentCooldown", &BattleWorld::intelligentCooldown);
    type.Field("intelligentLeftOffset", &BattleWorld::intelligentLeftOffset);
    type.Field("intelligentRightOffset", &BattleWorld::intelligentRightOffset);
    type.Field("intelligentTopOffset", &BattleWorld::intelligentTopOffset);
    type.Field("intelligentBottomOffset", &BattleWorld::intelligentBottomOffset);
    type.Field("orthographicSizeFitMax", &BattleWorld::orthographicSizeFitMax);
    type.Field("orthographicSizeFitMin", &BattleWorld::orthographicSizeFitMin);
}

}  // namespace Project::BattleModule
