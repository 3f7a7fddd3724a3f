/*
 * Builds the entity, components and view of a character, minion or projectile. Characters and
 * minions first gather their numbers in FillValues, then readSheets looks up everything the sheets
 * and the listener supply, and only after that is an entity made and filled by
 * setPropertyWithExcel. A projectile reads no sheets and takes its values from its emitter
 * instead. Missing sheet data throws FighterCreationError, while a summoner or emitter that is not
 * alive gives -1. Components are added before the view, and the view is loaded last.
 */
#include "battle/world/FighterDescriptor.h"

#include <array>
#include <charconv>

#include "battle/core/BattleComponents.h"
#include "battle/core/IBattleWorldListener.h"
#include "battle/core/QualityNames.h"
#include "battle/core/SharedData.h"
#include "battle/systems/BattleHelper.h"
#include "battle/view/fighters/Category.h"
#include "battle/view/fighters/FighterView.h"
#include "battle/view/fighters/FighterViewPool.h"
#include "foundation/sheets/ExcelSheet.h"
#include "foundation/sheets/ExcelSheetManager.h"
#include "platform/core/AsciiText.h"
#include "platform/core/Transform.h"
#include "platform/ecs/World.h"

namespace Project::BattleModule {

using Morvant::Utility::ExcelSheet;

// The values handed to the sheet filling, whoever the fighter is.
struct FighterDescriptor::FillValues {
    std::string characterId;
    int level = 0;
    int extraQuality = 0;
    // Index 0 belongs to skill 1, here and in the other arrays of four.
    std::array<int, 4> skillLevels{};
    float additionPropHP = 0.0f;
    float additionPropATK = 0.0f;
    float additionPropDEF = 0.0f;
    float additionCooldown = 0.0f;
    float hpAdjust = 0.0f;
    float hpAdjustAdd = 0.0f;
    float atkAdjust = 0.0f;
    float atkAdjustAdd = 0.0f;
    float defAdjust = 0.0f;
    float defAdjustAdd = 0.0f;
    // The bonuses from here on stay 0 for a minion unless its description asks for the summoner's.
    float propAdd_ExtraHP = 0.0f;
    float propAdd_ExtraATK = 0.0f;
    float propAdd_ExtraDEF = 0.0f;
    // Added to the skill level when a skill row is chosen, but stored in the property record apart
    // from it.
    std::array<int, 4> skillBonuses{};
};

// What the sheets and the listener say of a character or minion, read before anything is made.
struct FighterDescriptor::SheetValues {
    // Held beside the row pointer so that the sheet it was read from lives as long as these
    // values.
    std::shared_ptr<ExcelSheet> characterSheet;
    const ExcelSheet::Row* row = nullptr;
    bool ranged = false;
    Race race = Race::craft;
    Quality quality = Quality::common;
    // In the order HP, ATK, DEF, as the listener delivers them.
    std::array<float, 3> base{};
    // An entry stays null when the sheet has no column for that skill or its group is not found.
    std::array<const ExcelSheet::Row*, 4> skills{};
    // Tells whether the sheet has the radius column at all, which decides if the fighter gets a
    // FighterRadius component.
    bool hasRadius = false;
};

namespace {

constexpr std::array<const char*, 4> kSkillGroupColumns{"skill_group_id_01", "skill_group_id_02", "skill_group_id_03",
                                                        "skill_group_id_04"};
// The order matters: ParseRace casts the index straight to Race, so it must follow the enum's
// values.
constexpr std::array<const char*, 4> kRaceNames{"craft", "shadow", "brute", "wing"};

// The race named exactly by the text, or given as a decimal number; craft otherwise.
Race ParseRace(const std::string& text) {
    for (std::size_t i = 0; i < kRaceNames.size(); ++i)
        if (text == kRaceNames[i]) return static_cast<Race>(i);
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text has to be a number: "2" gives the same race as "brute", while "2x" and an
    // empty text fall through to craft.
    if (!text.empty() && error == std::errc() && end == text.data() + text.size()) return static_cast<Race>(value);
    return Race::craft;
}

// Used where creation cannot go on without the listener. The asset label and the category tags
// manage without one.
IBattleWorldListener& RequireListener(const SharedData& shared) {
    if (!shared.battleWorldListener) throw FighterCreationError("no battle-world listener is set to describe characters");
    return *shared.battleWorldListener;
}

std::string AssetLabel(const SharedData& shared) {
    return shared.battleWorldListener ? shared.battleWorldListener->GetAssetLabel() : std::string();
}

// Looks before adding, so asking for a tag the entity already has changes nothing.
template <class Tag>
void AddTag(ecs::World& world, int entity) {
    auto& pool = world.GetPool<Tag>();
    if (!pool.Has(entity)) pool.Add(entity);
}

// A party other than these two gets no party tag.
void AddPartyTag(ecs::World& world, int entity, Party party) {
    if (party == Party::Player) AddTag<TagPlayerParty>(world, entity);
    else if (party == Party::Enemy) AddTag<TagEnemyParty>(world, entity);
}

void AddCategoryTags(const SharedData& shared, ecs::World& world, int entity, const std::string& characterId) {
    if (!shared.battleWorldListener) return;
    // A null category passes through the casts below as null and adds no tag. The tests are
    // independent of each other, so a category that fits several kinds gets several tags.
    const Category* category = shared.battleWorldListener->GetCharacterCategory(characterId);
    if (dynamic_cast<const Category::Hero*>(category)) AddTag<TagHero>(world, entity);
    if (dynamic_cast<const Category::Troop*>(category)) AddTag<TagTroop>(world, entity);
    if (dynamic_cast<const Category::WorldBoss*>(category)) AddTag<TagWorldBoss>(world, entity);
    if (dynamic_cast<const Category::Elf*>(category)) AddTag<TagElf>(world, entity);
}

// Turns the transform's forward axis to `forward`, keeping world up.
void SetForward(engine::Transform* transform, const glm::vec3& forward) {
    if (!transform) return;
    // LookAt wants a point, not a direction: from (2, 0, 5) with forward (0, 0, -1) the target is
    // (2, 0, 4).
    transform->LookAt(transform->position() + forward);
}

// Falls back to the positive Z axis when the source has no view or the view has no direction
// object.
glm::vec3 ForwardOf(const FighterView* view) {
    const engine::Transform* direction = view ? view->direction.get() : nullptr;
    return direction ? direction->forward() : glm::vec3(0.0f, 0.0f, 1.0f);
}

FighterView* ViewOf(const SharedData& shared, int entity) {
    return shared.FighterTransformPool->Has(entity) ? shared.FighterTransformPool->Get(entity).view.get() : nullptr;
}

std::string ModelIdOf(const FighterView* view) { return view ? view->GetCharacterModelId() : std::string(); }

// FighterTransform and a new view bound to the entity.
FighterView* AttachView(SharedData& shared, FighterViewPool& pool, int entity, Party party) {
    // Links both ways: the view learns its entity and party, and the component keeps the view and
    // its transform. Callers load content into the view afterwards, so loading can already rely on
    // the entity number.
    FighterTransform& ft = shared.FighterTransformPool->Add(entity);
    FighterView* view = pool.Allocate();
    view->SetParty(party);
    view->fighterEntity(entity);
    ft.view = view;
    ft.transform = view->transformCached();
    return view;
}

// A minion's or projectile's view: loaded by `load`, its tree allowed to run at once, facing
// where its source faces.
template <class Load>
void BindSummonedView(SharedData& shared, FighterViewPool& pool, int entity, Party party, const glm::vec3& facing,
                      Load&& load) {
    FighterView* view = AttachView(shared, pool, entity, party);
    // Loading comes before the behaviour is enabled, because it brings in the tree that is to run.
    // Characters do not pass through here and so leave creation without this start;
    // TrySummonTroop, for one, enables its troop itself.
    load(*view);
    view->behaviorEnabled = true;
    view->tryEnableBehavior();
    SetForward(view->direction.get(), facing);
}

// FighterSource naming `source`, with the root of its chain.
void AddSource(SharedData& shared, int entity, int source) {
    const std::string modelId = ModelIdOf(ViewOf(shared, source));
    // A source that has no FighterSource of its own is the root. If hero 3 summons minion 8 and
    // the minion fires projectile 12, the projectile gets source 8 and root source 3. The upstream
    // root is simply copied, so the chain is not walked.
    int rootSource = source;
    std::string rootModelId = modelId;
    if (shared.FighterSourcePool->Has(source)) {
        const FighterSource& upstream = shared.FighterSourcePool->Get(source);
        rootSource = upstream.rootSource;
        rootModelId = upstream.rootSourceModelId;
    }
    // The upstream values were copied out above, so nothing depends on a reference into this pool
    // surviving the Add.
    FighterSource& record = shared.FighterSourcePool->Add(entity);
    record.source = source;
    record.sourceModelId = modelId;
    record.rootSource = rootSource;
    record.rootSourceModelId = rootModelId;
}

FighterProperty& AddProperty(SharedData& shared, int entity) {
    FighterProperty& property = shared.FighterPropertyPool->Add(entity);
    // Reset to defaults whatever Add hands back, then given a resistance dictionary of its own
    // from the pool.
    property = FighterProperty{};
    property.additionResistance = IntFloatDictionaryPool::Allocate();
    return property;
}

void AddValue(SharedData& shared, int entity, float currentHP) {
    FighterValue& value = shared.FighterValuePool->Add(entity);
    value = FighterValue{};
    value.currentHP = currentHP;
}

// Gives each fighter its own pooled list, so that it shares none with the description or the
// summoner.
StringList* CopyList(const std::vector<std::string>& source) {
    StringList* copy = StringListPool::Allocate();
    copy->assign(source.begin(), source.end());
    return copy;
}

// The property record is tested as well because the creators read it right after this check.
bool IsLivingFighter(const SharedData& shared, const ecs::World& world, int entity) {
    return BattleHelper::IsEntityFighterAndAlive(world, entity) && shared.FighterPropertyPool->Has(entity);
}

}  // namespace

// Gathers everything that can be missing, and throws for it, while no entity exists yet. A failed
// creation therefore leaves nothing half-made in the world.
FighterDescriptor::SheetValues FighterDescriptor::readSheets(SharedData& sharedData, ExcelSheetManager& excelSheetManager,
                                                             const FillValues& values) {
    IBattleWorldListener& listener = RequireListener(sharedData);
    SheetValues out;
    out.characterSheet = listener.GetCharacterSheet(values.characterId);
    if (!out.characterSheet)
        throw FighterCreationError("character " + values.characterId + " has no character sheet");
    out.row = out.characterSheet->GetRow(values.characterId);
    if (!out.row) throw FighterCreationError("the character sheet of " + values.characterId + " has no rows");

    // Any text other than "ranged" makes the fighter melee.
    out.ranged = out.row->GetString("atk_type") == "ranged";
    out.race = ParseRace(out.row->GetString("race"));
    // Lowered first, so the case used in the sheet does not matter.
    const std::string quality = engine::ToLowerAscii(out.row->GetString("quality"));
    if (!TryParseQuality(quality, out.quality))
        throw FighterCreationError("character " + values.characterId + " has an unknown quality \"" + quality + "\"");

    const std::vector<float> base = listener.GetCharacterBaseProperty(values.characterId, values.level, values.extraQuality);
    // Exactly three values are used; further ones are ignored and fewer are an error.
    if (base.size() < 3)
        throw FighterCreationError("the base properties of " + values.characterId + " have " +
                                   std::to_string(base.size()) + " values, not 3");
    out.base = {base[0], base[1], base[2]};

    std::shared_ptr<ExcelSheet> skillSheet;
    // Remembers that the sheet was asked for, even when the answer was null, so GetSheet runs at
    // most once, and not at all when the sheet has none of the skill columns.
    bool skillSheetRead = false;
    for (std::size_t n = 0; n < kSkillGroupColumns.size(); ++n) {
        if (!out.characterSheet->HasKey(kSkillGroupColumns[n])) continue;
        const std::string group = out.row->GetString(kSkillGroupColumns[n]);
        if (!skillSheetRead) {
            skillSheet = excelSheetManager.GetSheet("skill");
            skillSheetRead = true;
        }
        // Without the skill sheet, an empty group name is accepted as "no skill", but a named
        // group is an error, since its skill could not be found.
        if (!skillSheet) {
            if (group.empty()) continue;
            throw FighterCreationError("character " + values.characterId + " names skill group " + group +
                                       " but the sheet \"skill\" is not loaded");
        }
        if (!skillSheet->HasGroup("skill_group_id", group)) continue;
        const auto rows = skillSheet->GetGroup("skill_group_id", group);
        const int wanted = values.skillLevels[n] + values.skillBonuses[n];
        // Starts from the last row as the fallback. With rows for levels 1 to 10, level 3 plus
        // bonus 2 picks the row of level 5, while a wanted level of 12 matches none and keeps the
        // last row. A group without rows leaves the skill null.
        const ExcelSheet::Row* chosen = rows.empty() ? nullptr : rows.back();
        for (const ExcelSheet::Row* row : rows)
            if (row->GetInt("level") == wanted) {
                chosen = row;
                break;
            }
        out.skills[n] = chosen;
    }
    out.hasRadius = out.characterSheet->HasKey("fighter_radius");
    return out;
}

// Expects the property and skill records to exist already, since it fetches both without testing.
// It writes single fields and leaves alone those it does not name, such as the party and the
// pooled lists.
void FighterDescriptor::setPropertyWithExcel(SharedData& sharedData, ecs::World& world, int fighter,
                                             const FillValues& values, const SheetValues& sheets) {
    const ExcelSheet::Row& row = *sheets.row;
    if (sheets.ranged) AddTag<TagRanged>(world, fighter);
    else AddTag<TagMelee>(world, fighter);

    FighterProperty& p = sharedData.FighterPropertyPool->Get(fighter);
    p.characterId = values.characterId;
    p.race = sheets.race;
    p.moveSpeed = row.GetFloat("move_speed_value");
    p.atkInterval = row.GetFloat("atk_interval");
    p.atkDistance = row.GetFloat("atk_distance");
    p.atkCircleRange = row.GetFloat("atk_circle_range");
    p.atkRectXRange = row.GetFloat("atk_rect_x_range");
    p.atkRectZRange = row.GetFloat("atk_rect_z_range");
    p.atkPunctureRange = row.GetFloat("atk_puncture_range");
    p.fighterRadius = row.GetFloat("fighter_radius");
    p.level = values.level;
    p.baseQuality = static_cast<int>(sheets.quality);
    p.extraQuality = values.extraQuality;
    // The plain levels are stored here and the bonuses further down. A skill at level 3 with bonus
    // 2 keeps those two numbers, although its row is that of level 5.
    p.skill_1_Level = values.skillLevels[0];
    p.skill_2_Level = values.skillLevels[1];
    p.skill_3_Level = values.skillLevels[2];
    p.skill_4_Level = values.skillLevels[3];
    p.additionPropHP = values.additionPropHP;
    p.additionPropATK = values.additionPropATK;
    p.additionPropDEF = values.additionPropDEF;
    p.additionCooldown = values.additionCooldown;
    p.hpAdjust = values.hpAdjust;
    p.hpAdjustAdd = values.hpAdjustAdd;
    p.atkAdjust = values.atkAdjust;
    p.atkAdjustAdd = values.atkAdjustAdd;
    p.defAdjust = values.defAdjust;
    p.defAdjustAdd = values.defAdjustAdd;
    p.propAdd_ExtraHP = values.propAdd_ExtraHP;
    p.propAdd_ExtraATK = values.propAdd_ExtraATK;
    p.propAdd_ExtraDEF = values.propAdd_ExtraDEF;
    p.propAdd_Skill_01 = values.skillBonuses[0];
    p.propAdd_Skill_02 = values.skillBonuses[1];
    p.propAdd_Skill_03 = values.skillBonuses[2];
    p.propAdd_Skill_04 = values.skillBonuses[3];
    p.baseHP = sheets.base[0];
    p.baseATK = sheets.base[1];
    p.baseDEF = sheets.base[2];

    SkillProperty& skills = sharedData.SkillPropertyPool->Get(fighter);
    skills.skill_1 = sheets.skills[0];
    skills.skill_2 = sheets.skills[1];
    skills.skill_3 = sheets.skills[2];
    skills.skill_4 = sheets.skills[3];

    // The property above takes the radius in any case; the separate component exists only when the
    // sheet has the column.
    if (sheets.hasRadius) {
        auto& radius = sharedData.FighterRadiusPool->Has(fighter) ? sharedData.FighterRadiusPool->Get(fighter)
                                                                   : sharedData.FighterRadiusPool->Add(fighter);
        radius.value = row.GetFloat("fighter_radius");
    }
}

int FighterDescriptor::CreateCharacterFighter(SharedData& sharedData, FighterViewPool& fighterViewPool, ecs::World& world,
                                              ExcelSheetManager& excelSheetManager,
                                              const CharacterDescription& d) {
    FillValues values;
    values.characterId = d.characterId;
    values.level = d.level;
    values.extraQuality = d.extraQuality;
    values.skillLevels = {d.skill1Level, d.skill2Level, d.skill3Level, d.skill4Level};
    values.additionPropHP = d.additionPropHP;
    values.additionPropATK = d.additionPropATK;
    values.additionPropDEF = d.additionPropDEF;
    values.additionCooldown = d.additionCooldown;
    values.hpAdjust = d.hpAdjust;
    values.hpAdjustAdd = d.hpAdjustAdd;
    values.atkAdjust = d.atkAdjust;
    values.atkAdjustAdd = d.atkAdjustAdd;
    values.defAdjust = d.defAdjust;
    values.defAdjustAdd = d.defAdjustAdd;
    values.propAdd_ExtraHP = d.propAdd_ExtraHP;
    values.propAdd_ExtraATK = d.propAdd_ExtraATK;
    values.propAdd_ExtraDEF = d.propAdd_ExtraDEF;
    values.skillBonuses = {d.propAdd_Skill_01, d.propAdd_Skill_02, d.propAdd_Skill_03, d.propAdd_Skill_04};
    // Must stay ahead of NewEntity, because it may throw.
    const SheetValues sheets = readSheets(sharedData, excelSheetManager, values);

    const int entity = world.NewEntity();
    world.GetPool<AttackInterval>().Add(entity).time = 0.0f;
    FighterProperty& property = AddProperty(sharedData, entity);
    // Added empty here for setPropertyWithExcel to fill; without it the Get there would have no
    // record.
    sharedData.SkillPropertyPool->Add(entity) = SkillProperty{};
    property.party = d.characterParty;
    property.originalParty = d.characterParty;
    // Fighters without a statistics id get no monitor, so CreateStatisticsEntities passes over
    // them.
    if (!d.statisticsId.empty()) sharedData.FighterMonitorPool->Add(entity).statisticsId = d.statisticsId;
    setPropertyWithExcel(sharedData, world, entity, values, sheets);
    if (d.propAdd_buffs) property.propAdd_buffs = CopyList(*d.propAdd_buffs);
    // Comes after the sheet values and the buff list are in place, because the maximum HP is
    // computed from the fighter's own record. The fighter starts at full health.
    AddValue(sharedData, entity, BattleHelper::GetFighterMaxHP(sharedData, entity, ValueCombination::All));

    AddPartyTag(world, entity, d.characterParty);
    AddTag<TagCharacter>(world, entity);
    AddCategoryTags(sharedData, world, entity, d.characterId);
    AddTag<TagSpaceCombat>(world, entity);
    AddTag<TagSpaceAffect>(world, entity);

    FighterView* view = AttachView(sharedData, fighterViewPool, entity, d.characterParty);
    view->LoadAsCharacter(d.characterId);
    view->AppendCharacterModel(d.characterModelId, AssetLabel(sharedData));
    // Player fighters face along positive Z and every other party faces the opposite way, so the
    // two sides look at each other.
    SetForward(view->direction.get(), d.characterParty == Party::Player ? glm::vec3(0.0f, 0.0f, 1.0f)
                                                                         : glm::vec3(0.0f, 0.0f, -1.0f));
    return entity;
}

int FighterDescriptor::CreateMinionFighter(SharedData& sharedData, FighterViewPool& fighterViewPool, ecs::World& world,
                                           ExcelSheetManager& excelSheetManager, const MinionDescription& d) {
    // Callers test for this negative answer; at this point nothing has been made.
    if (!IsLivingFighter(sharedData, world, d.summoner)) return -1;
    // Copied by value, since the new fighter's record is added to the same pool further down while
    // these values are still needed.
    const FighterProperty summoner = sharedData.FighterPropertyPool->Get(d.summoner);
    // Exactly -1 means "not given": -1 under a summoner at 0.3 gives 0.3, while 0 is kept as a
    // real value.
    const auto ownOrSummoner = [](float own, float summoned) { return own == -1.0f ? summoned : own; };

    FillValues values;
    values.characterId = d.characterId;
    values.level = d.level;
    values.extraQuality = d.extraQuality;
    values.skillLevels = {d.skill1Level, d.skill2Level, d.skill3Level, d.skill4Level};
    values.additionPropHP = ownOrSummoner(d.additionPropHP, summoner.additionPropHP);
    values.additionPropATK = ownOrSummoner(d.additionPropATK, summoner.additionPropATK);
    values.additionPropDEF = ownOrSummoner(d.additionPropDEF, summoner.additionPropDEF);
    values.additionCooldown = ownOrSummoner(d.additionCooldown, summoner.additionCooldown);
    // Adjustments are multiplied with the summoner's instead of falling back to them: 1.5 and 2
    // give 3, and a 0 on either side gives 0.
    values.hpAdjust = d.hpAdjust * summoner.hpAdjust;
    // The record briefly holds the sum, then the filling writes the product.
    values.hpAdjustAdd = d.hpAdjustAdd * summoner.hpAdjustAdd;
    values.atkAdjust = d.atkAdjust * summoner.atkAdjust;
    values.atkAdjustAdd = d.atkAdjustAdd * summoner.atkAdjustAdd;
    values.defAdjust = d.defAdjust * summoner.defAdjust;
    values.defAdjustAdd = d.defAdjustAdd * summoner.defAdjustAdd;
    // Has to be settled before readSheets, because the skill bonuses take part in choosing the
    // skill rows.
    if (d.propAdditionUseSummoner) {
        values.propAdd_ExtraHP = summoner.propAdd_ExtraHP;
        values.propAdd_ExtraATK = summoner.propAdd_ExtraATK;
        values.propAdd_ExtraDEF = summoner.propAdd_ExtraDEF;
        values.skillBonuses = {summoner.propAdd_Skill_01, summoner.propAdd_Skill_02, summoner.propAdd_Skill_03,
                               summoner.propAdd_Skill_04};
    }
    const SheetValues sheets = readSheets(sharedData, excelSheetManager, values);
    FighterView* summonerView = ViewOf(sharedData, d.summoner);
    const glm::vec3 facing = ForwardOf(summonerView);

    const int entity = world.NewEntity();
    world.GetPool<AttackInterval>().Add(entity).time = 0.0f;
    FighterProperty& property = AddProperty(sharedData, entity);
    sharedData.SkillPropertyPool->Add(entity) = SkillProperty{};
    // Both parties come from the summoner, so a summoner whose current party differs from its
    // original one passes on that difference.
    property.party = summoner.party;
    property.originalParty = summoner.originalParty;
    setPropertyWithExcel(sharedData, world, entity, values, sheets);
    // Full health is set before the outer buffs are applied, so the buff code finds a FighterValue
    // on the minion.
    AddValue(sharedData, entity, BattleHelper::GetFighterMaxHP(sharedData, entity, ValueCombination::All));
    if (d.propAdditionUseSummoner && summoner.propAdd_buffs) {
        property.propAdd_buffs = CopyList(*summoner.propAdd_buffs);
        BattleHelper::ApplyOuterBuffToFighter(sharedData, world, entity);
    }

    AddPartyTag(world, entity, summoner.party);
    // A minion carries the character tag as well, so whatever selects by TagCharacter includes it.
    AddTag<TagMinion>(world, entity);
    AddTag<TagCharacter>(world, entity);
    AddCategoryTags(sharedData, world, entity, d.characterId);
    AddTag<TagSpaceCombat>(world, entity);
    AddTag<TagSpaceAffect>(world, entity);
    AddSource(sharedData, entity, d.summoner);

    BindSummonedView(sharedData, fighterViewPool, entity, summoner.party, facing,
                     [&](FighterView& view) { view.LoadAsMinion(d.minionTemplate, d.sourceBehavior); });
    return entity;
}

int FighterDescriptor::CreateProjectileFighter(SharedData& sharedData, FighterViewPool& fighterViewPool, ecs::World& world,
                                               const ProjectileDescription& d) {
    if (!IsLivingFighter(sharedData, world, d.emitter)) return -1;
    const FighterProperty emitter = sharedData.FighterPropertyPool->Get(d.emitter);
    // The emitter's totals are computed once at this moment, so later changes to the emitter do
    // not reach a projectile already in flight.
    const float moveSpeed = BattleHelper::GetFighterMoveSpeed(sharedData, d.emitter, ValueCombination::All);
    const float maxHP = BattleHelper::GetFighterMaxHP(sharedData, d.emitter, ValueCombination::All);
    const float atk = BattleHelper::GetFighterATK(sharedData, d.emitter, ValueCombination::All);
    const float def = BattleHelper::GetFighterDEF(sharedData, d.emitter, ValueCombination::All);
    const SkillProperty emitterSkills =
        sharedData.SkillPropertyPool->Has(d.emitter) ? sharedData.SkillPropertyPool->Get(d.emitter) : SkillProperty{};
    const bool melee = sharedData.TagMeleePool->Has(d.emitter);
    const bool ranged = sharedData.TagRangedPool->Has(d.emitter);
    FighterView* emitterView = ViewOf(sharedData, d.emitter);
    const glm::vec3 facing = ForwardOf(emitterView);

    const int entity = world.NewEntity();
    // Unlike characters and minions, a projectile gets no AttackInterval component.
    FighterProperty& p = AddProperty(sharedData, entity);
    p.characterId = emitter.characterId;
    p.party = emitter.party;
    p.originalParty = emitter.originalParty;
    p.race = emitter.race;
    p.moveSpeed = moveSpeed;
    p.atkInterval = emitter.atkInterval;
    p.atkDistance = emitter.atkDistance;
    p.atkCircleRange = emitter.atkCircleRange;
    p.atkRectXRange = emitter.atkRectXRange;
    p.atkRectZRange = emitter.atkRectZRange;
    p.atkPunctureRange = emitter.atkPunctureRange;
    p.fighterRadius = emitter.fighterRadius;
    p.level = emitter.level;
    p.baseQuality = emitter.baseQuality;
    p.extraQuality = emitter.extraQuality;
    // The emitter's combined totals become the projectile's base values: a base ATK of 100 raised
    // to 150 in total arrives here as a baseATK of 150.
    p.baseHP = maxHP;
    p.baseATK = atk;
    p.baseDEF = def;
    p.hpAdjust = emitter.hpAdjust;
    p.hpAdjustAdd = emitter.hpAdjustAdd;
    p.atkAdjust = emitter.atkAdjust;
    p.atkAdjustAdd = emitter.atkAdjustAdd;
    p.defAdjust = emitter.defAdjust;
    p.defAdjustAdd = emitter.defAdjustAdd;
    // The projectile starts with the emitter's maximum HP, however much the emitter has left.
    AddValue(sharedData, entity, p.baseHP);
    sharedData.SkillPropertyPool->Add(entity) = emitterSkills;

    AddPartyTag(world, entity, emitter.party);
    // An emitter that carries both tags passes on melee alone, and one with neither passes on
    // none.
    if (melee) AddTag<TagMelee>(world, entity);
    else if (ranged) AddTag<TagRanged>(world, entity);
    AddTag<TagProjectile>(world, entity);
    AddTag<TagSpaceCombat>(world, entity);
    AddTag<TagSpaceAffect>(world, entity);
    AddSource(sharedData, entity, d.emitter);

    BindSummonedView(sharedData, fighterViewPool, entity, emitter.party, facing,
                     [&](FighterView& view) { view.LoadAsProjectile(d.projectileTemplate, d.sourceBehavior); });
    return entity;
}

}  // namespace Project::BattleModule
