/*
 * Makes fighters, summons troops, switches and recycles views, answers questions about one entity,
 * and empties the world for the next battle. Creation hands the work to FighterDescriptor, which
 * fills the shared component pools, then reads the new view back from FighterTransformPool,
 * listens to its motion events and offers it to an update group. Queries read the same pools by
 * entity number and fall back to a neutral value when the entity or its component is absent.
 * Motion events travel the other way, from a view through the world to the behaviour of that
 * entity's current view.
 */
#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "battle/core/BattleComponents.h"
#include "battle/core/IBattleWorldListener.h"
#include "battle/systems/BattleHelper.h"
#include "foundation/IPlayerConfig.h"
#include "battle/core/SharedData.h"
#include "battle/view/fighters/FighterView.h"
#include "battle/world/BattleWorld.h"
#include "foundation/sheets/ExcelSheet.h"
#include "foundation/sheets/ExcelSheetManager.h"
#include "platform/core/FloatToInt.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/ecs/World.h"

namespace Project::BattleModule {
namespace {

// Model loading goes ahead without a listener too; it then gets an empty label.
std::string AssetLabel(const SharedData& shared) {
    return shared.battleWorldListener ? shared.battleWorldListener->GetAssetLabel() : std::string();
}

// Null marks a motion that has no behaviour event, and onCharacterMotionEvent drops it on that
// account.
const char* MotionEventName(CharacterMotion motion) {
    switch (motion) {
        case CharacterMotion::Attack: return "motion_attack";
        case CharacterMotion::Skill_01: return "motion_skill_01";
        case CharacterMotion::Skill_02: return "motion_skill_02";
        case CharacterMotion::Skill_03: return "motion_skill_03";
        case CharacterMotion::Skill_04: return "motion_skill_04";
        default: return nullptr;
    }
}

}  // namespace

// --- Fighters -----------------------------------------------------------------------------

void BattleWorld::bindCreatedFighter(FighterView& view) {
    // The callback holds a Ref instead of a bare this and tests it on each event, so an event that
    // arrives once the Ref no longer resolves is dropped.
    view.SetCharacterMotionEventListener(
        [self = engine::Ref<BattleWorld>(this)](int entity, CharacterMotion motion, int eventIndex) {
            if (BattleWorld* world = self.get()) world->onCharacterMotionEvent(entity, motion, eventIndex);
        });
}

// No negative entity is handled here, unlike in the two creators below: when sheet data is missing
// the descriptor throws before it makes an entity, and then entity and view keep whatever the
// caller put in them.
void BattleWorld::CreateCharacterFighter(const FighterDescriptor::CharacterDescription& description, bool isPhantom,
                                         bool isAddTickerKill, int& entity, FighterView*& view) {
    SharedData& shared = requireShared("CreateCharacterFighter");
    // A sheet manager set in the shared data takes precedence over the global instance.
    ExcelSheetManager* sheets = shared.excelSheetManager ? shared.excelSheetManager.get() : ExcelSheetManager::Instance();
    entity = FighterDescriptor::CreateCharacterFighter(shared, *fighterViewPool, *ecsWorld, *sheets, description);
    if (isPhantom) shared.TagPhantomPool->Add(entity);
    if (isAddTickerKill) shared.TicketKillCountPool->Add(entity);
    // The descriptor answers with the entity alone, so the view is fetched from the
    // FighterTransform it has just filled.
    view = shared.FighterTransformPool->Get(entity).view.get();
    bindCreatedFighter(*view);
    tryAddSeparateFighter(*view);
}

void BattleWorld::CreateMinionFighter(const FighterDescriptor::MinionDescription& description,
                                      const std::string& characterModelId, int& entity, FighterView*& view) {
    SharedData& shared = requireShared("CreateMinionFighter");
    FighterDescriptor::MinionDescription own = description;
    // A level of -1 means "take the summoner's": skill2Level -1 under a summoner at 3 becomes 3,
    // while 0 stays 0. This has to happen before the descriptor runs, since it passes levels on to
    // the sheet lookup unchanged. A summoner without a property record leaves the -1 values in
    // place, but creation then answers -1 anyway.
    if (shared.FighterPropertyPool->Has(own.summoner)) {
        const FighterProperty& summoner = shared.FighterPropertyPool->Get(own.summoner);
        const auto take = [](int& level, int summoned) {
            if (level == -1) level = summoned;
        };
        take(own.level, summoner.level);
        take(own.skill1Level, summoner.skill_1_Level);
        take(own.skill2Level, summoner.skill_2_Level);
        take(own.skill3Level, summoner.skill_3_Level);
        take(own.skill4Level, summoner.skill_4_Level);
    }
    ExcelSheetManager* sheets = shared.excelSheetManager ? shared.excelSheetManager.get() : ExcelSheetManager::Instance();
    entity = FighterDescriptor::CreateMinionFighter(shared, *fighterViewPool, *ecsWorld, *sheets, own);
    // Cleared before the early exit, so a refused summon gives the caller -1 together with a null
    // view.
    view = nullptr;
    if (entity < 0) return;
    view = shared.FighterTransformPool->Get(entity).view.get();
    // The descriptor only loads the minion template, so the character model is added here; for
    // characters the descriptor adds it itself.
    view->AppendCharacterModel(characterModelId, AssetLabel(shared));
    bindCreatedFighter(*view);
    tryAddSeparateFighter(*view);
}

void BattleWorld::CreateProjectileFighter(const FighterDescriptor::ProjectileDescription& description,
                                          const std::string& characterModelId, RaceOption raceOption, int& entity,
                                          FighterView*& view) {
    SharedData& shared = requireShared("CreateProjectileFighter");
    entity = FighterDescriptor::CreateProjectileFighter(shared, *fighterViewPool, *ecsWorld, description);
    view = nullptr;
    if (entity < 0) return;
    view = shared.FighterTransformPool->Get(entity).view.get();
    // A projectile may go without a character model, and in that case no motion listener is bound
    // either.
    if (!characterModelId.empty()) {
        view->AppendCharacterModel(characterModelId, AssetLabel(shared));
        bindCreatedFighter(*view);
    }
    tryAddSeparateFighter(*view);
    FighterProperty& property = shared.FighterPropertyPool->Get(entity);
    // The descriptor has already given the projectile its emitter's race; the named options
    // replace it afterwards.
    switch (raceOption) {
        case RaceOption::FromSource: {
            // The source is the direct emitter, not the root of the chain, so a projectile fired
            // by a minion takes the minion's race.
            const int source = shared.FighterSourcePool->Get(entity).source;
            if (shared.FighterPropertyPool->Has(source)) property.race = shared.FighterPropertyPool->Get(source).race;
            break;
        }
        case RaceOption::Craft: property.race = Race::craft; break;
        case RaceOption::Shadow: property.race = Race::shadow; break;
        case RaceOption::Brute: property.race = Race::brute; break;
        case RaceOption::Wing: property.race = Race::wing; break;
    }
}

// The entity may have lost its components by the time an animation reports, so the pool is asked
// again on each event and an unknown entity is ignored.
void BattleWorld::onCharacterMotionEvent(int entity, CharacterMotion motion, int eventIndex) {
    const char* name = MotionEventName(motion);
    if (!name || !sharedData || !sharedData->FighterTransformPool->Has(entity)) return;
    if (FighterView* view = sharedData->FighterTransformPool->Get(entity).view.get())
        view->SendEventToFighterBehaviour(name, eventIndex);
}

// --- Troop summons ------------------------------------------------------------------------

void BattleWorld::SetSummonTroopData(const FighterDescriptor::CharacterDescription& description, bool isPhantom,
                                     int initCount, float cooldown) {
    // Stores the template that TrySummonTroop uses for each summon. The number of summons left,
    // troopSummonCount, is not touched here.
    troopSummonDescription = description;
    isTroopSummonPhatom = isPhantom;
    troopSummonInitCount = initCount;
    troopSummonCooldown = cooldown;
}

// A cooldown of zero answers 0, which also avoids the division. With a cooldown of 12, a count of
// 3 gives 0.25 and a count of 15 is capped at 1.
float BattleWorld::GetTroopSummonCooldownRate() const noexcept {
    if (troopSummonCooldown == 0.0f) return 0.0f;
    return std::min(troopSummonCooldownTimeCount / troopSummonCooldown, 1.0f);
}

// False means that summoning is disabled or no summons are left, and nothing was made. The
// cooldown is not consulted here.
bool BattleWorld::TrySummonTroop(const glm::vec3& position) {
    if (!enableTroopSummon || troopSummonCount <= 0) return false;
    int entity = -1;
    FighterView* view = nullptr;
    CreateCharacterFighter(troopSummonDescription, isTroopSummonPhatom, false, entity, view);
    // The transform moves first, then the physics position and the cell follow it, and the
    // behaviour starts last, when the troop already stands in its place.
    view->transformCached()->SetPosition(position);
    view->SyncPhysicPosition();
    BattleHelper::CheckPositionCell(*sharedData, entity);
    view->EnableFighterBehaviour();
    // Counted down after creation has succeeded, so an exception from the descriptor does not use
    // up a summon.
    troopSummonCount -= 1;
    return true;
}

// --- Views and cells ----------------------------------------------------------------------

void BattleWorld::SetFighterViewActive(int entity, bool isActive) {
    if (!sharedData || !sharedData->FighterTransformPool->Has(entity)) return;
    if (FighterView* view = sharedData->FighterTransformPool->Get(entity).view.get()) view->gameObject()->SetActive(isActive);
}

// Gives back the view alone; the entity and its components stay in the world.
void BattleWorld::RecycleFighterView(int entity) {
    if (!sharedData || !sharedData->FighterTransformPool->Has(entity)) return;
    if (FighterView* view = sharedData->FighterTransformPool->Get(entity).view.get())
        if (auto* pool = fighterViewPool.get()) pool->Recycle(view, false);
}

void BattleWorld::SetCharacterEditCell(int entity, int cell) {
    SharedData& shared = requireShared("SetCharacterEditCell");
    // One record per entity: a second call overwrites the cell instead of adding another.
    auto& pool = *shared.EditCellPool;
    (pool.Has(entity) ? pool.Get(entity) : pool.Add(entity)).cell = cell;
}

// --- Queries ------------------------------------------------------------------------------

bool BattleWorld::isLivingCharacter(int entity) const { return BattleHelper::IsEntityCharacterAndAlive(ecsWorld.get(), entity); }
// The queries below dereference sharedData once one of these two tests has passed, so a living
// entity is taken to mean that the shared data is set.
bool BattleWorld::isLivingFighter(int entity) const { return BattleHelper::IsEntityFighterAndAlive(ecsWorld.get(), entity); }

// Anything that is not a living character counts as dead, an unknown entity number included. A
// living one counts as dead as soon as it has an entry in DeathNotePool.
bool BattleWorld::IsCharacterDeath(int entity) const {
    return !(isLivingCharacter(entity) && !sharedData->DeathNotePool->Has(entity));
}

float BattleWorld::GetCharacterCurrentHP(int entity) const {
    if (!isLivingCharacter(entity) || !sharedData->FighterValuePool->Has(entity)) return 0.0f;
    return sharedData->FighterValuePool->Get(entity).currentHP;
}

// Worked out on each call from the property record with all value parts combined, whereas the
// current HP above is a stored number.
float BattleWorld::GetCharacterMaxHP(int entity) const {
    if (!isLivingCharacter(entity) || !sharedData->FighterPropertyPool->Has(entity)) return 0.0f;
    return BattleHelper::GetFighterMaxHP(*sharedData, entity, ValueCombination::All);
}

int64_t BattleWorld::GetCharacterDamaged(int entity) const {
    if (!isLivingCharacter(entity) || !sharedData->FighterValuePool->Has(entity)) return 0;
    const FighterValue& value = sharedData->FighterValuePool->Get(entity);
    // The two amounts are added before the fraction is cut off: 10.6 and 5.6 give 16, where
    // cutting each first would give 15.
    return engine::TruncateToInt<int64_t>(value.recAttackDamagedValue + value.recSkillDamagedValue);
}

int BattleWorld::GetCharacterLevel(int entity) const {
    if (!isLivingCharacter(entity) || !sharedData->FighterPropertyPool->Has(entity)) return 0;
    return sharedData->FighterPropertyPool->Get(entity).level;
}

int BattleWorld::GetCharacterSkill3Level(int entity) const {
    if (!isLivingCharacter(entity) || !sharedData->FighterPropertyPool->Has(entity)) return 0;
    return sharedData->FighterPropertyPool->Get(entity).skill_3_Level;
}

FighterProperty BattleWorld::GetFighterProperty(int entity) const {
    if (!isLivingCharacter(entity) || !sharedData->FighterPropertyPool->Has(entity)) return {};
    FighterProperty copy = sharedData->FighterPropertyPool->Get(entity);
    // Both pointers lead to pooled containers that stay with the fighter's own record. The copy
    // gets null, so a caller can neither hold on to them nor change the fighter through them.
    copy.additionResistance = nullptr;
    copy.propAdd_buffs = nullptr;
    return copy;
}

FighterValue BattleWorld::GetFighterValue(int entity) const {
    if (!isLivingCharacter(entity) || !sharedData->FighterValuePool->Has(entity)) return {};
    return sharedData->FighterValuePool->Get(entity);
}

// The copy holds pointers to sheet rows, not the rows themselves.
SkillProperty BattleWorld::GetFighterSkill(int entity) const {
    if (!isLivingCharacter(entity) || !sharedData->SkillPropertyPool->Has(entity)) return {};
    return sharedData->SkillPropertyPool->Get(entity);
}

// Get follows without a Has test because each creator in FighterDescriptor attaches a
// FighterTransform; the same holds for GetFighterView.
engine::Transform* BattleWorld::GetFighterTransform(int entity) const {
    if (!isLivingFighter(entity)) return nullptr;
    return sharedData->FighterTransformPool->Get(entity).transform.get();
}

FighterView* BattleWorld::GetFighterView(int entity) const {
    if (!isLivingFighter(entity)) return nullptr;
    return sharedData->FighterTransformPool->Get(entity).view.get();
}

int BattleWorld::GetFighterEditCell(int entity) const {
    // The answer -1 stands for "no cell", which keeps it apart from cell 0.
    if (!isLivingFighter(entity) || !sharedData->EditCellPool->Has(entity)) return -1;
    return sharedData->EditCellPool->Get(entity).cell;
}

// Appends to the list without clearing it, so entries from an earlier call remain.
void BattleWorld::GetPlayerHeroCharacters(std::vector<int>& list) const {
    SharedData& shared = requireShared("GetPlayerHeroCharacters");
    for (int entity : *shared.playerHeroFilter) list.push_back(entity);
}

// The timer lives as a variable in the fighter's behaviour tree. Serials run from 1 to 4 and index
// the names from 0, so serial 2 reads hero_skill_02_timer. A bad serial, a missing view or an
// unset variable all answer 0.
float BattleWorld::GetCharacterSkillCooldownTimer(int entity, int skillSerial) const {
    static constexpr std::array<const char*, 4> kTimers{"active_skill_timer", "hero_skill_02_timer", "hero_skill_03_timer",
                                                        "hero_skill_04_timer"};
    if (skillSerial < 1 || skillSerial > 4 || !sharedData || !sharedData->FighterTransformPool->Has(entity)) return 0.0f;
    FighterView* view = sharedData->FighterTransformPool->Get(entity).view.get();
    float value = 0.0f;
    if (!view || !view->TryGetBehaviourTreeFloatVariable(kTimers[static_cast<std::size_t>(skillSerial - 1)], value))
        return 0.0f;
    return value;
}

// Answers how far the cooldown has run, from 0 to 1. offsetTime is added to the timer before the
// division, which lets the caller look ahead.
float BattleWorld::GetCharacterSkillCooldownRatio(int entity, int skillSerial, float offsetTime) const {
    if (skillSerial < 1 || skillSerial > 4) return 0.0f;
    SharedData& shared = requireShared("GetCharacterSkillCooldownRatio");
    const Morvant::Utility::ExcelSheet::Row* row = nullptr;
    if (shared.SkillPropertyPool->Has(entity)) {
        const SkillProperty& skills = shared.SkillPropertyPool->Get(entity);
        row = std::array{skills.skill_1, skills.skill_2, skills.skill_3, skills.skill_4}[static_cast<std::size_t>(skillSerial - 1)];
    }
    // A skill without a row, or with a cooldown of zero, has nothing to wait for and counts as
    // ready.
    if (!row) return 1.0f;
    const float cooldown = row->GetFloat("cooldown");
    if (cooldown == 0.0f) return 1.0f;
    const FighterProperty* property = shared.FighterPropertyPool->Has(entity) ? &shared.FighterPropertyPool->Get(entity) : nullptr;
    // The reduction is a fraction: cooldown 10 with additionCooldown 0.2 leaves 8, so a timer of 3
    // and an offset of 1 give 0.5. For the first skill a nonzero Cooldown in the property replaces
    // this result entirely.
    float effective = cooldown * (1.0f - (property ? property->additionCooldown : 0.0f));
    if (skillSerial == 1 && property && property->Cooldown != 0.0f) effective = property->Cooldown;
    // With an additionCooldown of 1 the divisor is 0. A timer of 4 then gives infinity, which
    // becomes 1, and a timer of 0 gives NaN, which fails the negated comparison below and becomes
    // 0.
    const float ratio = (GetCharacterSkillCooldownTimer(entity, skillSerial) + offsetTime) / effective;
    if (ratio > 1.0f) return 1.0f;
    if (!(ratio >= 0.0f)) return 0.0f;  // below 0, or no number
    return ratio;
}

bool BattleWorld::IsAutoCastAcitveSkill() const {
    return sharedData && sharedData->playerConfig && sharedData->playerConfig->IsAutoCastAcitveSkill();
}

// These four return the value with all parts combined and make no check of their own that the
// entity is alive, unlike GetCharacterMaxHP, which answers 0 then.
float BattleWorld::GetFighterATK(int entity) {
    return BattleHelper::GetFighterATK(requireShared("GetFighterATK"), entity, ValueCombination::All);
}
float BattleWorld::GetFighterDEF(int entity) {
    return BattleHelper::GetFighterDEF(requireShared("GetFighterDEF"), entity, ValueCombination::All);
}
float BattleWorld::GetFighterMaxHP(int entity) {
    return BattleHelper::GetFighterMaxHP(requireShared("GetFighterMaxHP"), entity, ValueCombination::All);
}
float BattleWorld::GetFighterMoveSpeed(int entity) {
    return BattleHelper::GetFighterMoveSpeed(requireShared("GetFighterMoveSpeed"), entity, ValueCombination::All);
}

// --- Commands, clearing, statistics -------------------------------------------------------

void BattleWorld::FirePlayerHeroCastActiveSkill() {
    SharedData& shared = requireShared("FirePlayerHeroCastActiveSkill");
    // Entities in the hero filter are taken to have a FighterTransform, hence no Has test; a hero
    // whose view is gone is passed over.
    for (int entity : *playerHeroFilter)
        if (FighterView* view = shared.FighterTransformPool->Get(entity).view.get())
            view->SendEventToFighterBehaviour("user_operate_skill_01", -1);
}

// Replaces both lists whole, and their lengths are not compared.
void BattleWorld::SetEffectReduce(std::vector<int> characterCountNodes, std::vector<float> probabilityNodes) {
    SharedData& shared = requireShared("SetEffectReduce");
    shared.EffectReduceCharacterNodes = std::move(characterCountNodes);
    shared.EffectReduceProbabilityNodes = std::move(probabilityNodes);
}

void BattleWorld::ClearFighters() {
    SharedData& shared = requireShared("ClearFighters");
    // Entities go first and their views return to the pool after them; the update groups and node
    // tables are emptied last, since they still refer to those views.
    ecsWorld->DelAllEntities();
    if (auto* pool = fighterViewPool.get()) pool->RecycleAll();
    // A negative count is raised to 0 first, because cast to an unsigned type it would turn into a
    // huge number and select every group. With 4 groups and a count of 6, 4 are cleared.
    const std::size_t groups = std::min(updateFighterViews.size(), static_cast<std::size_t>(std::max(shared.updateSeparateCount, 0)));
    for (std::size_t i = 0; i < groups; ++i) updateFighterViews[i].clear();
    // Every node of the emptied groups is gone; a walk in progress starts over on the empty group.
    _nodeTable.clear();
    groupOfView_.clear();
    _iterateNode = {};
}

// Makes one Statistics entity for each distinct statisticsId and gathers the fighters that share
// it. Fighters 5, 7 and 9 with ids a, b and a yield two entities, the first with targets 5 and 9
// and a TargetCount of 2.
void BattleWorld::CreateStatisticsEntities() {
    SharedData& shared = requireShared("CreateStatisticsEntities");
    shared.StatisticsEntityMap.clear();
    ecs::Filter& monitors = ecsWorld->Filter<FighterMonitor>().End();
    for (int fighter : monitors) {
        const std::string id = shared.FighterMonitorPool->Get(fighter).statisticsId;
        if (const int* known = shared.StatisticsEntityMap.get(id)) {
            Statistics& statistics = shared.StatisticsPool->Get(*known);
            statistics.Targets.push_back(fighter);
            // TargetCount has to stay equal to the size of Targets, so the two are changed
            // together.
            statistics.TargetCount += 1;
            continue;
        }
        // The new entity gets Statistics and no FighterMonitor, so it does not enter the filter
        // being walked.
        const int entity = ecsWorld->NewEntity();
        Statistics& statistics = shared.StatisticsPool->Add(entity);
        statistics.statisticsId = id;
        statistics.Targets.push_back(fighter);
        statistics.TargetCount = 1;
        shared.StatisticsEntityMap.set(id, entity);
    }
}

}  // namespace Project::BattleModule
