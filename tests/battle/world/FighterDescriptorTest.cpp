#include "battle/world/FighterDescriptor.h"

#include <gtest/gtest.h>

#include "FighterFactoryFixture.h"
#include "battle/systems/BattleHelper.h"
#include "platform/core/Transform.h"

namespace Project::BattleModule {
namespace {

using worldtest::FighterFactoryTest;

glm::vec3 Facing(const SharedData& shared, int e) {
    return shared.FighterTransformPool->Get(e).view->direction->forward();
}

void ExpectNear(const glm::vec3& a, const glm::vec3& b) {
    EXPECT_NEAR(a.x, b.x, 1e-5f);
    EXPECT_NEAR(a.y, b.y, 1e-5f);
    EXPECT_NEAR(a.z, b.z, 1e-5f);
}

TEST_F(FighterFactoryTest, CharacterFromTheSheetsAndTheListener) {
    auto d = Hero();
    d.propAdd_Skill_01 = 1;  // wanted level 2 of group 1001_1
    d.statisticsId = "team";
    d.propAdd_buffs = std::vector<std::string>{"301"};
    listener->baseProperties["1001"] = {1200.0f, 90.0f, 40.0f};
    const int e = Create(d);

    const FighterProperty& p = shared->FighterPropertyPool->Get(e);
    EXPECT_EQ(p.characterId, "1001");
    EXPECT_EQ(p.party, Party::Player);
    EXPECT_EQ(p.originalParty, Party::Player);
    EXPECT_EQ(p.race, Race::craft);
    EXPECT_EQ(p.baseQuality, static_cast<int>(Quality::epic));  // "Epic" lower-cased
    EXPECT_FLOAT_EQ(p.moveSpeed, 3.5f);
    EXPECT_FLOAT_EQ(p.atkInterval, 1.2f);
    EXPECT_FLOAT_EQ(p.atkRectZRange, 2.0f);
    EXPECT_FLOAT_EQ(p.fighterRadius, 0.5f);
    EXPECT_EQ(p.level, 3);
    EXPECT_EQ(p.propAdd_Skill_01, 1);
    EXPECT_FLOAT_EQ(p.baseHP, 1200.0f);
    EXPECT_FLOAT_EQ(p.baseDEF, 40.0f);
    EXPECT_EQ(p.Cooldown, 0.0f);
    ASSERT_NE(p.additionResistance, nullptr);
    ASSERT_NE(p.propAdd_buffs, nullptr);
    EXPECT_EQ(*p.propAdd_buffs, (StringList{"301"}));

    const SkillProperty& s = shared->SkillPropertyPool->Get(e);
    ASSERT_NE(s.skill_1, nullptr);
    EXPECT_EQ(s.skill_1->GetId(), "100102");
    ASSERT_NE(s.skill_2, nullptr);
    EXPECT_EQ(s.skill_2->GetId(), "100201");
    EXPECT_EQ(s.skill_3, nullptr);  // empty group text
    EXPECT_EQ(s.skill_4, nullptr);

    EXPECT_FLOAT_EQ(shared->FighterValuePool->Get(e).currentHP,
                    BattleHelper::GetFighterMaxHP(*shared, e, ValueCombination::All));
    EXPECT_EQ(shared->FighterMonitorPool->Get(e).statisticsId, "team");
    EXPECT_FLOAT_EQ(shared->FighterRadiusPool->Get(e).value, 0.5f);
    EXPECT_EQ(ecs->GetPool<AttackInterval>().Get(e).time, 0.0f);
    for (bool has : {shared->TagPlayerPartyPool->Has(e), shared->TagCharacterPool->Has(e), shared->TagHeroPool->Has(e),
                     shared->TagMeleePool->Has(e), shared->TagSpaceCombatPool->Has(e), shared->TagSpaceAffectPool->Has(e)})
        EXPECT_TRUE(has);
    for (bool has : {shared->TagEnemyPartyPool->Has(e), shared->TagTroopPool->Has(e), shared->TagMinionPool->Has(e),
                     shared->TagRangedPool->Has(e), shared->TagWorldBossPool->Has(e)})
        EXPECT_FALSE(has);

    const FighterTransform& ft = shared->FighterTransformPool->Get(e);
    EXPECT_EQ(ft.cellIndex, -1);
    ASSERT_TRUE(ft.view);
    EXPECT_EQ(ft.view->fighterEntity(), e);
    EXPECT_EQ(ft.transform.get(), ft.view->transformCached());
    EXPECT_EQ(ft.view->GetCharacterId(), "1001");
    ExpectNear(Facing(*shared, e), {0.0f, 0.0f, 1.0f});
    EXPECT_FALSE(ft.view->behaviorEnabled) << "the battle start or the summoner enables it";
}

TEST_F(FighterFactoryTest, SidesCategoriesAndStatistics) {
    const int enemy = Create(Hero("2001", Party::Enemy));
    ExpectNear(Facing(*shared, enemy), {0.0f, 0.0f, -1.0f});
    EXPECT_TRUE(shared->TagEnemyPartyPool->Has(enemy));
    EXPECT_TRUE(shared->TagTroopPool->Has(enemy));
    EXPECT_FALSE(shared->FighterMonitorPool->Has(enemy));

    const int boss = Create(Hero("3001", Party::Enemy));
    EXPECT_TRUE(shared->TagHeroPool->Has(boss));
    EXPECT_TRUE(shared->TagWorldBossPool->Has(boss));

    listener->categories["1002"] = &Category::Elf::Instance;
    const int elf = Create(Hero("1002"));
    EXPECT_TRUE(shared->TagHeroPool->Has(elf));
    EXPECT_TRUE(shared->TagElfPool->Has(elf));
    EXPECT_TRUE(shared->TagRangedPool->Has(elf));

    listener->categories.clear();
    const int plain = Create(Hero("1002"));
    EXPECT_TRUE(shared->TagCharacterPool->Has(plain));
    EXPECT_FALSE(shared->TagHeroPool->Has(plain));
    EXPECT_FALSE(shared->TagTroopPool->Has(plain));

    auto other = Hero();
    other.characterParty = static_cast<Party>(5);
    const int sideless = Create(other);
    EXPECT_FALSE(shared->TagPlayerPartyPool->Has(sideless));
    EXPECT_FALSE(shared->TagEnemyPartyPool->Has(sideless));
}

TEST_F(FighterFactoryTest, SkillRowsRaceAndOptionalColumns) {
    // Levels 1 and 2 in group 1002_3: a wanted level of 5 takes the last row.
    auto archer = Hero("1002");
    archer.skill3Level = 5;
    EXPECT_EQ(shared->SkillPropertyPool->Get(Create(archer)).skill_3->GetId(), "100232");
    archer.skill3Level = 1;
    EXPECT_EQ(shared->SkillPropertyPool->Get(Create(archer)).skill_3->GetId(), "100231");

    struct RaceCase {
        const char* text;
        Race race;
    };
    for (const RaceCase c : {RaceCase{"wing", Race::wing}, {"Wing", Race::craft}, {"2", Race::brute}, {"", Race::craft},
                             {"giant", Race::craft}}) {
        listener->characterSheet = std::make_shared<Morvant::Utility::ExcelSheet>();
        listener->characterSheet->Parse(std::string(R"({"sheet": "c", "ids": ["9"], "keys": [{"key": "race", "type": "string"},
            {"key": "quality", "type": "string"}, {"key": "skill_group_id_01", "type": "string"}],
            "datas": [[")") + c.text + R"(", "Myth", "1001_1"]]})");
        const int e = Create(Hero("9"));
        EXPECT_EQ(shared->FighterPropertyPool->Get(e).race, c.race) << c.text;
        EXPECT_EQ(shared->FighterPropertyPool->Get(e).baseQuality, static_cast<int>(Quality::myth));
        EXPECT_NE(shared->SkillPropertyPool->Get(e).skill_1, nullptr);
        EXPECT_EQ(shared->SkillPropertyPool->Get(e).skill_2, nullptr);  // no column
        EXPECT_FALSE(shared->FighterRadiusPool->Has(e));
        EXPECT_TRUE(shared->TagMeleePool->Has(e));
    }
}

TEST_F(FighterFactoryTest, DataErrorsCreateNothing) {
    const auto expectRefused = [&](const FighterDescriptor::CharacterDescription& d, const char* fragment) {
        const int alive = ecs->GetAliveEntitiesCount();
        const std::size_t views = pool->UsingFighters().size();
        try {
            Create(d);
            ADD_FAILURE() << "no error for " << fragment;
        } catch (const FighterCreationError& error) {
            EXPECT_NE(std::string(error.what()).find(fragment), std::string::npos) << error.what();
        }
        EXPECT_EQ(ecs->GetAliveEntitiesCount(), alive);
        EXPECT_EQ(pool->UsingFighters().size(), views);
    };
    listener->baseProperties["1001"] = {1.0f, 2.0f};
    expectRefused(Hero(), "base properties");
    listener->baseProperties.clear();

    auto sheet = std::make_shared<Morvant::Utility::ExcelSheet>();
    sheet->Parse(R"({"sheet": "c", "ids": ["9"], "keys": [{"key": "quality", "type": "string"}], "datas": [["mythic"]]})");
    listener->characterSheet = sheet;
    expectRefused(Hero("9"), "unknown quality");

    listener->characterSheet = std::make_shared<Morvant::Utility::ExcelSheet>();
    listener->characterSheet->Parse(worldtest::ReadSample("sheets/hero.json"));
    auto empty = engine::GameObject::Create("NoSheets")->AddComponent<ExcelSheetManager>();
    try {
        FighterDescriptor::CreateCharacterFighter(*shared, *pool, *ecs, *empty, Hero());
        ADD_FAILURE();
    } catch (const FighterCreationError& error) {
        EXPECT_NE(std::string(error.what()).find("\"skill\""), std::string::npos);
    }
    // A character without skill groups needs no skill sheet.
    EXPECT_GE(FighterDescriptor::CreateCharacterFighter(*shared, *pool, *ecs, *empty, Hero("2001")), 0);

    shared->battleWorldListener = nullptr;
    expectRefused(Hero(), "listener");
}

TEST_F(FighterFactoryTest, MinionCombinesItsDescriptionWithTheSummoner) {
    auto summonerDescription = Hero("1001", Party::Enemy);
    summonerDescription.additionPropATK = 0.3f;
    summonerDescription.additionPropHP = 0.2f;
    summonerDescription.hpAdjust = 2.0f;
    summonerDescription.hpAdjustAdd = 3.0f;
    summonerDescription.atkAdjustAdd = 4.0f;
    summonerDescription.propAdd_ExtraHP = 50.0f;
    summonerDescription.propAdd_Skill_02 = 2;
    summonerDescription.propAdd_buffs = std::vector<std::string>{"none"};
    const int summoner = Create(summonerDescription);
    auto& summonerView = *shared->FighterTransformPool->Get(summoner).view;
    summonerView.direction->LookAt(summonerView.direction->position() + glm::vec3(1.0f, 0.0f, 0.0f));

    FighterDescriptor::MinionDescription m;
    m.minionTemplate = engine::Ref<engine::ObjectTemplate>(treeTemplate.get());
    m.summoner = summoner;
    m.characterId = "2001";
    m.level = 2;
    m.additionPropATK = -1.0f;
    m.additionPropHP = -0.5f;
    m.hpAdjust = 0.5f;
    m.hpAdjustAdd = 2.0f;
    m.atkAdjust = 1.0f;
    m.atkAdjustAdd = 0.5f;
    m.defAdjust = 1.0f;
    m.propAdditionUseSummoner = true;
    const int minion = FighterDescriptor::CreateMinionFighter(*shared, *pool, *ecs, *sheets, m);
    ASSERT_GE(minion, 0);

    const FighterProperty& p = shared->FighterPropertyPool->Get(minion);
    EXPECT_EQ(p.party, Party::Enemy);
    EXPECT_FLOAT_EQ(p.additionPropATK, 0.3f);
    EXPECT_FLOAT_EQ(p.additionPropHP, -0.5f);
    EXPECT_FLOAT_EQ(p.hpAdjust, 1.0f);
    EXPECT_FLOAT_EQ(p.hpAdjustAdd, 6.0f) << "the product is written last";
    EXPECT_FLOAT_EQ(p.atkAdjustAdd, 2.0f);
    EXPECT_FLOAT_EQ(p.propAdd_ExtraHP, 50.0f);
    EXPECT_EQ(p.propAdd_Skill_02, 2);
    ASSERT_NE(p.propAdd_buffs, nullptr);
    EXPECT_EQ(*p.propAdd_buffs, (StringList{"none"}));
    for (bool has : {shared->TagMinionPool->Has(minion), shared->TagCharacterPool->Has(minion),
                     shared->TagTroopPool->Has(minion), shared->TagEnemyPartyPool->Has(minion)})
        EXPECT_TRUE(has);
    EXPECT_FALSE(shared->FighterMonitorPool->Has(minion));
    const FighterSource& source = shared->FighterSourcePool->Get(minion);
    EXPECT_EQ(source.source, summoner);
    EXPECT_EQ(source.rootSource, summoner);
    const auto* view = shared->FighterTransformPool->Get(minion).view.get();
    EXPECT_TRUE(view->behaviorEnabled);
    EXPECT_TRUE(view->GetBehaviorTree()->IsBehaviorEnabled());
    ExpectNear(Facing(*shared, minion), {1.0f, 0.0f, 0.0f});

    // A minion of a minion keeps the root of the chain.
    m.summoner = minion;
    m.propAdditionUseSummoner = false;
    const int second = FighterDescriptor::CreateMinionFighter(*shared, *pool, *ecs, *sheets, m);
    EXPECT_EQ(shared->FighterSourcePool->Get(second).source, minion);
    EXPECT_EQ(shared->FighterSourcePool->Get(second).rootSource, summoner);
    EXPECT_EQ(shared->FighterPropertyPool->Get(second).propAdd_buffs, nullptr);
    EXPECT_EQ(shared->FighterPropertyPool->Get(second).propAdd_ExtraHP, 0.0f);

    // No living summoner: nothing at all.
    const int alive = ecs->GetAliveEntitiesCount();
    m.summoner = 999;
    EXPECT_EQ(FighterDescriptor::CreateMinionFighter(*shared, *pool, *ecs, *sheets, m), -1);
    m.summoner = -1;
    EXPECT_EQ(FighterDescriptor::CreateMinionFighter(*shared, *pool, *ecs, *sheets, m), -1);
    EXPECT_EQ(ecs->GetAliveEntitiesCount(), alive);
}

TEST_F(FighterFactoryTest, ProjectileCopiesTheEmitter) {
    auto d = Hero("1002");
    d.skill1Level = 2;
    d.additionPropATK = 0.5f;
    const int emitter = Create(d);
    shared->TagRangedPool->Del(emitter);
    FighterDescriptor::ProjectileDescription p;
    p.projectileTemplate = engine::Ref<engine::ObjectTemplate>(treeTemplate.get());
    p.emitter = emitter;
    const int projectile = FighterDescriptor::CreateProjectileFighter(*shared, *pool, *ecs, p);
    ASSERT_GE(projectile, 0);
    const FighterProperty& e = shared->FighterPropertyPool->Get(emitter);
    const FighterProperty& q = shared->FighterPropertyPool->Get(projectile);
    EXPECT_EQ(q.characterId, e.characterId);
    EXPECT_EQ(q.race, Race::wing);
    EXPECT_FLOAT_EQ(q.baseHP, BattleHelper::GetFighterMaxHP(*shared, emitter, ValueCombination::All));
    EXPECT_FLOAT_EQ(q.baseATK, BattleHelper::GetFighterATK(*shared, emitter, ValueCombination::All));
    EXPECT_FLOAT_EQ(shared->FighterValuePool->Get(projectile).currentHP, q.baseHP);
    EXPECT_EQ(q.skill_1_Level, 0);
    EXPECT_EQ(q.additionPropATK, 0.0f);
    EXPECT_EQ(shared->SkillPropertyPool->Get(projectile).skill_3, shared->SkillPropertyPool->Get(emitter).skill_3);
    EXPECT_TRUE(shared->TagProjectilePool->Has(projectile));
    EXPECT_FALSE(shared->TagCharacterPool->Has(projectile));
    EXPECT_FALSE(shared->TagMeleePool->Has(projectile));
    EXPECT_FALSE(shared->TagRangedPool->Has(projectile));
    EXPECT_FALSE(ecs->GetPool<AttackInterval>().Has(projectile));
    EXPECT_EQ(shared->FighterSourcePool->Get(projectile).rootSource, emitter);
    EXPECT_EQ(FighterDescriptor::CreateProjectileFighter(*shared, *pool, *ecs, {p.projectileTemplate, 4242, nullptr}), -1);
}

}  // namespace
}  // namespace Project::BattleModule
