/*
 * Turns fighters whose HP has run out into removal requests, with a grace period in between. Such
 * a fighter first gets TagDying with a countdown; each later Run lowers it, drops the tag if HP is
 * back above zero, and at the end adds a RemoveFighter request on an entity of its own. Characters
 * that qualify also leave a DeathNote, a copy of their identity, place and properties, on another
 * new entity. The fighter itself is not deleted here.
 */
#include "battle/systems/CheckFighterDeathSystem.h"

#include <algorithm>

#include "battle/core/SharedData.h"
#include "battle/view/fighters/FighterView.h"
#include "platform/core/Transform.h"
#include "platform/ecs/World.h"

namespace Project::BattleModule {

void CheckFighterDeathSystem::InitSystem() {
    aliveFilter = &world->Filter<FighterValue, FighterTransform>().Exclude<TagDying>().End();
    dyingFilter = &world->Filter<FighterValue, FighterTransform, TagDying>().End();
    fighterPropertyPool = &world->GetPool<FighterProperty>();
    fighterValuePool = &world->GetPool<FighterValue>();
    fighterTransformPool = &world->GetPool<FighterTransform>();
    fighterMonitorPool = &world->GetPool<FighterMonitor>();
    statisticsPool = &world->GetPool<Statistics>();
    editCellPool = &world->GetPool<EditCell>();
    removeFighterPool = &world->GetPool<RemoveFighter>();
    tagPlayerPartyPool = &world->GetPool<TagPlayerParty>();
    tagEnemyPartyPool = &world->GetPool<TagEnemyParty>();
    tagCharacterPool = &world->GetPool<TagCharacter>();
    tagMinionPool = &world->GetPool<TagMinion>();
    tagProjectilePool = &world->GetPool<TagProjectile>();
    tagHeroPool = &world->GetPool<TagHero>();
    tagTroopPool = &world->GetPool<TagTroop>();
    tagDyingPool = &world->GetPool<TagDying>();
    tagPhantomPool = &world->GetPool<TagPhantom>();
    tagNoDeathNotePool = &world->GetPool<TagNoDeathNote>();
    ticketKillCountPool = &world->GetPool<TicketKillCount>();
    consumeTicketKillCountPool = &world->GetPool<ConsumeTicketKillCount>();
    deathNotePool = &world->GetPool<DeathNote>();
}

void CheckFighterDeathSystem::Run(ecs::Systems&) {
    // The dying are walked before the living, so a fighter tagged in this run keeps its full
    // countdown. With keeps set to 3, the next runs lower it to 2, 1 and 0, and the third of them
    // makes the request.
    for (const int fighter : *dyingFilter) {
        if (!tagDyingPool->Has(fighter) || !fighterValuePool->Has(fighter)) continue;
        TagDying& dying = tagDyingPool->Get(fighter);
        dying.keeps -= 1;
        // Tested before the countdown, so HP regained by the very last run still saves the
        // fighter.
        if (fighterValuePool->Get(fighter).currentHP > 0.0f) {
            tagDyingPool->Del(fighter);
            continue;
        }
        if (dying.keeps > 0) continue;

        const int request = world->NewEntity();
        RemoveFighter& removal = removeFighterPool->Add(request);
        removal.entity = fighter;
        removal.delayTime = 0.0f;
        removal.playDeathMotion = true;

        // Fighters that fail this test still get their removal request; they just leave no note
        // and no ConsumeTicketKillCount.
        const bool leavesNote = tagCharacterPool->Has(fighter) && !tagMinionPool->Has(fighter) &&
                                !tagProjectilePool->Has(fighter) && !tagPhantomPool->Has(fighter) &&
                                !tagNoDeathNotePool->Has(fighter);
        if (!leavesNote) continue;
        if (ticketKillCountPool->Has(fighter) && !consumeTicketKillCountPool->Has(fighter)) {
            consumeTicketKillCountPool->Add(fighter);
        }
        CreateDeathNote(fighter);
    }

    for (const int fighter : *aliveFilter) {
        if (!fighterValuePool->Has(fighter) || tagDyingPool->Has(fighter)) continue;
        // The negated comparison also treats a NaN HP as dead.
        if (!(fighterValuePool->Get(fighter).currentHP > 0.0f)) {
            tagDyingPool->Add(fighter).keeps = sharedData->updateSeparateCount;
        }
    }
}

// Expects a fighter with a FighterValue, which Run has checked; the other components may be absent
// and then give defaults.
void CheckFighterDeathSystem::CreateDeathNote(int fighter) {
    const int entity = world->NewEntity();
    DeathNote& note = deathNotePool->Add(entity);
    // A reused record keeps its last owner's values: every field is written.
    note.originalEntity = fighter;
    note.id.clear();
    note.modelId.clear();
    note.position = glm::vec3(0.0f);
    note.eulerAngles = glm::vec3(0.0f);
    if (fighterTransformPool->Has(fighter)) {
        const FighterTransform& transform = fighterTransformPool->Get(fighter);
        if (const FighterView* view = transform.view.get()) {
            note.id = view->GetCharacterId();
            note.modelId = view->GetCharacterModelId();
        }
        if (const engine::Transform* t = transform.transform.get()) {
            note.position = t->position();
            note.eulerAngles = t->eulerAngles();
        }
    }

    // Takes the place of a missing FighterProperty, so the copies below need no second branch and
    // still overwrite old values.
    const FighterProperty empty;
    const FighterProperty& p = fighterPropertyPool->Has(fighter) ? fighterPropertyPool->Get(fighter) : empty;
    note.level = p.level;
    note.extraQuality = p.extraQuality;
    note.skill_1_Level = p.skill_1_Level;
    note.skill_2_Level = p.skill_2_Level;
    note.skill_3_Level = p.skill_3_Level;
    note.skill_4_Level = p.skill_4_Level;
    note.additionPropHP = p.additionPropHP;
    note.additionPropATK = p.additionPropATK;
    note.additionPropDEF = p.additionPropDEF;
    note.additionCooldown = p.additionCooldown;
    note.party = p.party;
    note.race = p.race;
    note.hpAdjust = p.hpAdjust;
    note.hpAdjustAdd = p.hpAdjustAdd;
    note.atkAdjust = p.atkAdjust;
    note.atkAdjustAdd = p.atkAdjustAdd;
    note.defAdjust = p.defAdjust;
    note.defAdjustAdd = p.defAdjustAdd;
    note.propAdd_ExtraHP = p.propAdd_ExtraHP;
    note.propAdd_ExtraDEF = p.propAdd_ExtraDEF;
    note.propAdd_ExtraATK = p.propAdd_ExtraATK;
    note.propAdd_Skill_01 = p.propAdd_Skill_01;
    note.propAdd_Skill_02 = p.propAdd_Skill_02;
    note.propAdd_Skill_03 = p.propAdd_Skill_03;
    note.propAdd_Skill_04 = p.propAdd_Skill_04;

    // A reused record may still hold a pooled container, so that is given back before a new one is
    // taken. The entries are copied, not shared, so the note does not depend on the fighter's own
    // dictionary. It is allocated even when there is nothing to copy, unlike the buff list below.
    RecycleField(note.additionResistance);
    note.additionResistance = IntFloatDictionaryPool::Allocate();
    if (p.additionResistance != nullptr) {
        for (const auto& [key, value] : *p.additionResistance) note.additionResistance->set(key, value);
    }
    RecycleField(note.propAdd_buffs);
    if (p.propAdd_buffs != nullptr) {
        note.propAdd_buffs = StringListPool::Allocate();
        *note.propAdd_buffs = *p.propAdd_buffs;
    }

    // Counts this death as well: a first death, with 0 so far, is noted as 1.
    note.deathCount = fighterValuePool->Get(fighter).deathCount + 1;

    note.statisticsId.clear();
    if (fighterMonitorPool->Has(fighter)) {
        const std::string& statisticsId = fighterMonitorPool->Get(fighter).statisticsId;
        const int* statisticsEntity = sharedData->StatisticsEntityMap.get(statisticsId);
        // The id is noted only if its group still exists; otherwise it stays empty. Leaving
        // Targets keeps the group from counting survival time for the fighter while it awaits
        // removal.
        if (statisticsEntity != nullptr && statisticsPool->Has(*statisticsEntity)) {
            note.statisticsId = statisticsId;
            std::vector<int>& targets = statisticsPool->Get(*statisticsEntity).Targets;
            const auto found = std::find(targets.begin(), targets.end(), fighter);
            if (found != targets.end()) targets.erase(found);
        }
    }
    note.cell = editCellPool->Has(fighter) ? editCellPool->Get(fighter).cell : -1;

    // The note's entity carries party and character tags but is given no FighterTransform here, so
    // CheckBattleResultSystem's filters, which require one, do not take it for a character left on
    // that side.
    if (tagPlayerPartyPool->Has(fighter)) {
        tagPlayerPartyPool->Add(entity);
    } else if (tagEnemyPartyPool->Has(fighter)) {
        tagEnemyPartyPool->Add(entity);
    }
    tagCharacterPool->Add(entity);
    if (tagHeroPool->Has(fighter)) {
        tagHeroPool->Add(entity);
    } else if (tagTroopPool->Has(fighter)) {
        tagTroopPool->Add(entity);
    }
}

}  // namespace Project::BattleModule
