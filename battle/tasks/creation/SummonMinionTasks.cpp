/*
 * Runs a behaviour-tree task that creates a minion and puts it into the battle. One update checks
 * its preconditions, resolves the summoner and that fighter's source, fills a description, has the
 * battle world create the fighter, then applies resistances, placement and storage in that order.
 * The Datum base class decides what the minion is placed against, so both task variants share this
 * body. Source and summoner are separate roles: the source supplies skin and extra quality, while
 * the summoner goes into the description and supplies resistances.
 */
#include "battle/tasks/creation/SummonMinionTasks.h"

#include "battle/core/ContainerPools.h"
#include "battle/systems/BattleHelper.h"
#include "battle/tasks/creation/CharacterCreationTasks.h"
#include "battle/view/fighters/FighterView.h"
#include "battle/world/BattleWorld.h"

namespace Project::BattleModule::BehaviourTasks {

// Follows one link only: if fighter 7 has source 3, the result is 3 even when 3 has a source of
// its own. The result may be a dead fighter, since only the summoner is tested for life, so
// callers test the source again.
template <class Datum>
int SummonMinionTask<Datum>::sourceOf(int summoner) const {
    const auto& sources = pool<FighterSource>();
    return ecs().IsAlive(summoner) && sources.Has(summoner) ? sources.Get(summoner).source : summoner;
}

// A custom skin wins outright. Otherwise the minion wears the skin parsed from the source's
// current model id, combined with its own character id. A source that is dead or has no transform
// yields the bare character id, and one without a view leaves the skin part empty.
template <class Datum>
std::string SummonMinionTask<Datum>::modelId(int source) const {
    const std::string& id = characterId.Value();
    if (useCustomSkinId.Value()) return BattleHelper::CombineModelId(id, skinId.Value());
    const auto& transforms = pool<FighterTransform>();
    if (!ecs().IsAlive(source) || !transforms.Has(source)) return id;
    const FighterView* view = transforms.Get(source).view.get();
    std::string character, skin;
    if (view) BattleHelper::ParseModelId(view->GetCharacterModelId(), character, skin);
    return BattleHelper::CombineModelId(id, skin);
}

// Needs the minion's property component to exist already, so it runs after creation. The
// dictionary comes from the pool only when the minion has none yet, which keeps entries that
// creation may have made.
template <class Datum>
void SummonMinionTask<Datum>::copyResistance(int summoner, int minion) const {
    auto& properties = *shared().FighterPropertyPool;
    FighterProperty& made = properties.Get(minion);
    if (!made.additionResistance) made.additionResistance = IntFloatDictionaryPool::Allocate();
    // With the flag off, just the one configured type is written and the summoner is not
    // consulted.
    if (!addition_resistance_useSummoner.Value()) {
        made.additionResistance->set(minionAdditionResistanceType, minionAdditionResistanceIncrease.Value());
        return;
    }
    if (!properties.Has(summoner)) return;
    // Merges instead of replacing: keys the summoner has overwrite the minion's, and other keys of
    // the minion stay. The values are copied into the minion's own dictionary, so the two fighters
    // do not share one.
    if (const IntFloatDictionary* own = properties.Get(summoner).additionResistance)
        for (const auto& [key, value] : *own) made.additionResistance->set(key, value);
}

// Failure returns leave storeValue untouched, because storing is the last step. The template is
// tested before the datum, so a missing template gives Failure even when the target fighter is
// gone as well.
template <class Datum>
bt::TaskStatus SummonMinionTask<Datum>::OnUpdateInherit() {
    if (!minionTemplate) return bt::TaskStatus::Failure;
    // An unbound task gets a null battle and leaves here, which is what allows the code below to
    // use shared() and its pools.
    BattleWorld* battle = bound() ? CreatingBattleWorld(GetBattleWorld()) : nullptr;
    if (!battle) return bt::TaskStatus::Failure;
    const int datum = Datum::DatumFighter();
    if (Datum::kNeedsFighter && !IsEntityFighterAndAlive(datum)) return bt::TaskStatus::Success;

    const int summoner = SelfOrSingle(isTargetSelf.Value(), target);
    const int source = sourceOf(summoner);
    const auto& properties = *shared().FighterPropertyPool;
    const bool sourceHasProperty = ecs().IsAlive(source) && properties.Has(source);

    FighterDescriptor::MinionDescription d;
    d.minionTemplate = minionTemplate;
    d.summoner = summoner;
    d.sourceBehavior = Owner();
    d.characterId = characterId.Value();
    d.level = useSummonerLevel.Value() ? -1 : minionLevel.Value();
    // Extra quality is resolved here and not passed on as -1. If the flag is on but the source is
    // dead or has no properties, the task's own minionExtraQuality is used.
    d.extraQuality = useSummonerExtraQuality.Value() && sourceHasProperty ? properties.Get(source).extraQuality
                                                                          : minionExtraQuality.Value();
    // Passes -1 in place of the own value when the summoner's is wanted, as the level above does.
    // A tree that sets -1 itself therefore cannot be told apart from one that sets the flag. The
    // generic parameter serves both int levels and float additions, where the result becomes
    // -1.0f.
    const auto pick = [](const bt::SharedBool& useSummoner, const auto& own) {
        return useSummoner.Value() ? -1 : own.Value();
    };
    d.skill1Level = pick(skill_1_useSummonerLevel, minionSkill_1_Level);
    d.skill2Level = pick(skill_2_useSummonerLevel, minionSkill_2_Level);
    d.skill3Level = pick(skill_3_useSummonerLevel, minionSkill_3_Level);
    d.skill4Level = pick(skill_4_useSummonerLevel, minionSkill_4_Level);
    d.additionPropHP = pick(addition_hp_useSummoner, minionAdditionHP);
    d.additionPropATK = pick(addition_atk_useSummoner, minionAdditionATK);
    d.additionPropDEF = pick(addition_def_useSummoner, minionAdditionDEF);
    d.additionCooldown = pick(addition_cd_useSummoner, minionAdditionCD);
    SetAdjusts(d, minionHPAdjust.Value(), minionHPAdjustAdd.Value(), minionATKAdjust.Value(), minionATKAdjustAdd.Value(),
               minionDEFAdjust.Value(), minionDEFAdjustAdd.Value());
    d.propAdditionUseSummoner = propAdditionUseSummoner.Value();

    int minion = -1;
    FighterView* view = nullptr;
    try {
        battle->CreateMinionFighter(d, modelId(source), minion, view);
    } catch (const FighterCreationError&) {
        // Creation may have written the id before throwing, so it is reset and the test below
        // handles a throw like any other failed creation. Exceptions of other types pass through.
        minion = -1;
    }
    if (minion < 0 || !view) return bt::TaskStatus::Failure;

    // Storing comes last so that the tree receives a minion that already has its resistances and
    // its place.
    copyResistance(summoner, minion);
    Datum::Place(shared(), datum, minion, *view, offset.Value(), setRotation);
    StoreCreated(storeValue, clearBeforeStore, minion);
    return bt::TaskStatus::Success;
}

// The datum's kName completes the registered type name, and its own fields follow the shared ones,
// so the two variants differ in nothing else here.
template <class Datum>
void SummonMinionTask<Datum>::Reflect(engine::TypeBuilder<SummonMinionTask>& type) {
    using T = SummonMinionTask;
    type.Name(std::string(kTaskNamespace) + "SummonMinion" + Datum::kName).template Base<BaseAction>();
    type.Field("isTargetSelf", &T::isTargetSelf);
    type.Field("target", &T::target);
    type.Field("minionTemplate", &T::minionTemplate);
    type.Field("characterId", &T::characterId);
    type.Field("useCustomSkinId", &T::useCustomSkinId);
    type.Field("skinId", &T::skinId);
    type.Field("useSummonerLevel", &T::useSummonerLevel);
    type.Field("minionLevel", &T::minionLevel);
    type.Field("useSummonerExtraQuality", &T::useSummonerExtraQuality);
    type.Field("minionExtraQuality", &T::minionExtraQuality);
    type.Field("skill_1_useSummonerLevel", &T::skill_1_useSummonerLevel);
    type.Field("minionSkill_1_Level", &T::minionSkill_1_Level);
    type.Field("skill_2_useSummonerLevel", &T::skill_2_useSummonerLevel);
    type.Field("minionSkill_2_Level", &T::minionSkill_2_Level);
    type.Field("skill_3_useSummonerLevel", &T::skill_3_useSummonerLevel);
    type.Field("minionSkill_3_Level", &T::minionSkill_3_Level);
    type.Field("skill_4_useSummonerLevel", &T::skill_4_useSummonerLevel);
    type.Field("minionSkill_4_Level", &T::minionSkill_4_Level);
    type.Field("addition_hp_useSummoner", &T::addition_hp_useSummoner);
    type.Field("minionAdditionHP", &T::minionAdditionHP);
    type.Field("addition_atk_useSummoner", &T::addition_atk_useSummoner);
    type.Field("minionAdditionATK", &T::minionAdditionATK);
    type.Field("addition_def_useSummoner", &T::addition_def_useSummoner);
    type.Field("minionAdditionDEF", &T::minionAdditionDEF);
    type.Field("addition_cd_useSummoner", &T::addition_cd_useSummoner);
    type.Field("minionAdditionCD", &T::minionAdditionCD);
    type.Field("addition_resistance_useSummoner", &T::addition_resistance_useSummoner);
    type.Field("minionAdditionResistanceType", &T::minionAdditionResistanceType);
    type.Field("minionAdditionResistanceIncrease", &T::minionAdditionResistanceIncrease);
    type.Field("propAdditionUseSummoner", &T::propAdditionUseSummoner);
    type.Field("minionHPAdjust", &T::minionHPAdjust);
    type.Field("minionATKAdjust", &T::minionATKAdjust);
    type.Field("minionDEFAdjust", &T::minionDEFAdjust);
    type.Field("minionHPAdjustAdd", &T::minionHPAdjustAdd);
    type.Field("minionATKAdjustAdd", &T::minionATKAdjustAdd);
    type.Field("minionDEFAdjustAdd", &T::minionDEFAdjustAdd);
    type.Field("offset", &T::offset);
    type.Field("setRotation", &T::setRotation);
    type.Field("storeValue", &T::storeValue);
    type.Field("clearBeforeStore", &T::clearBeforeStore);
    Datum::Reflect(type);
}

// The member bodies live in this source file and the header declares these instantiations extern.
// Another datum type needs a line here too, or its users fail to link.
template class SummonMinionTask<PositionDatum>;
template class SummonMinionTask<TargetDatum>;

}  // namespace Project::BattleModule::BehaviourTasks
