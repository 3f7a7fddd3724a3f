#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "battle/core/BattleComponents.h"
#include "battle/core/ContainerPools.h"
#include "battle/core/IBattleWorldListener.h"
#include "battle/core/SharedData.h"
#include "battle/core/SharedDataFixture.h"
#include "battle/core/SharedFilters.h"
#include "battle/systems/AttackIntervalSystem.h"
#include "battle/systems/BattleHelper.h"
#include "battle/systems/BattleStatisticsSystem.h"
#include "battle/systems/BuffDurationSystem.h"
#include "battle/systems/CacheHPVariationSystem.h"
#include "battle/systems/ChangePartySystem.h"
#include "battle/systems/CheckBattleResultSystem.h"
#include "battle/systems/CheckFighterDeathSystem.h"
#include "battle/systems/ConsumeTicketKillCountSystem.h"
#include "battle/systems/DealDamageSystem.h"
#include "battle/systems/HealDamageSystem.h"
#include "battle/systems/MoveSystem.h"
#include "battle/systems/PlayEffectSystem.h"
#include "battle/systems/PositionCellSystem.h"
#include "battle/systems/RemoveDeathNoteSystem.h"
#include "battle/systems/RemoveFighterSystem.h"
#include "battle/systems/RemoveInterveneSystem.h"
#include "battle/systems/SendTreeEventSystem.h"
#include "battle/systems/StopEffectSystem.h"
#include "battle/systems/SwitchOnceMotionSystem.h"
#include "battle/systems/TracingSystem.h"
#include "battle/systems/UpdateBuffDataStorageSystem.h"
#include "battle/systems/UpdateHPVariationSystem.h"
#include "battle/systems/WriteBuffDataStorageSystem.h"
#include "battle/view/fighters/FighterTestSupport.h"
#include "platform/core/Random.h"
#include "platform/ecs/Systems.h"

namespace combattest {

using namespace Project;
using namespace Project::BattleModule;

// Records what the battle reports to the meta layer.
class RecordingListener final : public IBattleWorldListener {
public:
    // The fields stand in the order of OnCharacterDamaged's arguments, because the callback fills
    // them by position. Swapping two of the bools would still compile and silently mix up the
    // flags.
    struct Damaged {
        std::string tag;
        int entity;
        std::string characterId;
        float damage;
        float shieldAbsorb;
        bool isAttackOrSkill, isCritical, isDodge, isImmune;
    };
    // Filled by position from OnCharacterHealed, so the field order must follow its arguments.
    struct Healed {
        std::string tag;
        int entity;
        std::string characterId;
        float healing;
        HealOption option;
    };
    std::vector<Damaged> damaged;
    std::vector<Healed> healed;
    // Entity and id of each kill in the order reported. A fighter reported twice appears twice,
    // which lets a test catch double kills.
    std::vector<std::pair<int, std::string>> troopsKilled;
    std::vector<std::pair<int, std::string>> heroesKilled;

    // The queries of the interface answer with empty, zero or null values, so a test that needs
    // real meta data must supply its own listener. Kills, damage and healing are the callbacks
    // that get recorded.
    std::string GetAssetLabel() override { return {}; }
    int GetABTest(const std::string&) override { return 0; }
    int GetWorldBossDifficulty() override { return 0; }
    void OnTroopKilled(int entity, const std::string& id) override { troopsKilled.emplace_back(entity, id); }
    void OnHeroKilled(int entity, const std::string& id) override { heroesKilled.emplace_back(entity, id); }
    void OnCharacterDamaged(const std::string& tag, int entity, const std::string& characterId, float damage,
                            float shieldAbsorb, bool isAttackOrSkill, bool isCritical, bool isDodge, bool isImmune) override {
        damaged.push_back({tag, entity, characterId, damage, shieldAbsorb, isAttackOrSkill, isCritical, isDodge, isImmune});
    }
    void OnCharacterHealed(const std::string& tag, int entity, const std::string& characterId, float healing,
                           HealOption option) override {
        healed.push_back({tag, entity, characterId, healing, option});
    }
    std::string GetStageId() override { return {}; }
    std::vector<float> GetCharacterBaseProperty(const std::string&, int, int) override { return {}; }
    const Category* GetCharacterCategory(const std::string&) override { return nullptr; }
    std::string GetCollectionTemplatePath(const std::string&) override { return {}; }
    std::shared_ptr<Morvant::Utility::ExcelSheet> GetCharacterSheet(const std::string&) override { return nullptr; }
};

// Chooses the category addon of a hit request. Plain adds neither the attack nor the skill addon.
enum class HitKind { Attack, Skill, Plain };

// A battle's ECS world and context (shared filters built) with the core's systems in run order
// (and any stand-in systems a test adds at their positions), fighters with or without views,
// and a listener.
class CombatFixture : public fvtest::FighterFixture {
protected:
    // The base fixture comes first because ecs() and shared() reach through its battle. After
    // that, everything that outlives a single test is put back to a known state, and the context
    // gets neutral values: multipliers of 1 and parameter limits of 1.
    void SetUp() override {
        fvtest::FighterFixture::SetUp();
        ResetAllContainerPoolsForTests();
        battletest::FillSharedPools(shared(), ecs());
        SharedFilters::Build(shared(), ecs());
        BattleHelper::ClearPositionCellCache();
        // These are static and keep whatever an earlier test left in them.
        BattleHelper::moveSpeedMin = -1.0f;
        BattleHelper::moveSpeedMax = -1.0f;
        // Restarting from the same seed makes random rolls repeat, whatever tests ran before.
        engine::Random::InitState(engine::Random::kDefaultSeed);
        shared().fighterViewPool = pool;
        shared().logger = std::make_shared<SharedData::Logger>();
        shared().battleWorldListener = listener;
        shared().playerAdvantageMultiplier = 1.0f;
        shared().enemyAdvantageMultiplier = 1.0f;
        shared().updateSeparateCount = 1;
        // Ticks are 0.1 long, which the expected numbers of the tests rest on: a buff of 0.25 has
        // 0.15 left after one tick, 0.05 after two, and runs out in the third.
        shared().deltaTime = 0.1f;
        SetParameters(1.0f, 1.0f);
    }
    // Takes things down in reverse. The systems go first, since they borrow the world and the
    // context. Entities are deleted before the container pools are reset, because components still
    // holding pooled lists may give them back as they are removed.
    void TearDown() override {
        systems.reset();
        BattleHelper::ClearPositionCellCache();
        ecs().DelAllEntities();
        ResetAllContainerPoolsForTests();
        fvtest::FighterFixture::TearDown();
    }

    ecs::World& ecs() { return battle->ecs; }
    SharedData& shared() { return battle->shared; }

    // The "parameter" sheet rows the hit reads.
    void SetParameters(float dodgeMax, float mitigationMax) {
        // Replaces the whole sheet, so both limits are given each time. std::to_string writes six
        // decimals, so 0.75 becomes "0.750000" and anything finer is lost.
        shared().parameterSheet = battletest::MakeSheet(
            R"({"sheet":"parameter","ids":["dodge_probability_max","mitigation_max"],)"
            R"("keys":[{"key":"value_float","type":"float"}],"datas":[[")" +
            std::to_string(dodgeMax) + R"("],[")" + std::to_string(mitigationMax) + R"("]]})");
    }

    // Adds a stand-in system at a run position before the list is built.
    template <class System>
    System& AddAt(int position, std::unique_ptr<System> system) {
        // Taken before the move. The object itself stays where it is while its owner changes,
        // first to extraSystems and later to the system list, so the caller may keep the reference
        // until TearDown.
        System& result = *system;
        extraSystems[position] = std::move(system);
        return result;
    }

    // Builds the list in run order and runs every Init once.
    void BuildSystems() {
        std::map<int, std::unique_ptr<ecs::ISystem>> list = std::move(extraSystems);
        // Stores a system under its run position and hands back a plain pointer of its concrete
        // type, so that tests can reach a few systems directly once the list owns them.
        const auto keep = [&](int position, auto system) {
            auto* raw = system.get();
            list[position] = std::move(system);
            return raw;
        };
        keep(1, std::make_unique<PlayEffectSystem>());
        keep(2, std::make_unique<StopEffectSystem>());
        auto attackInterval = std::make_unique<AttackIntervalSystem>();
        // The bounds are copied from the fixture's fields at this moment; a test that wants others
        // must change the fields before the first tick.
        attackInterval->Inject(attackSpeedMin, attackSpeedMax);
        keep(3, std::move(attackInterval));
        keep(4, std::make_unique<TracingSystem>());
        keep(5, std::make_unique<MoveSystem>());
        keep(6, std::make_unique<PositionCellSystem>());
        keep(7, std::make_unique<SwitchOnceMotionSystem>());
        buffDuration = keep(8, std::make_unique<BuffDurationSystem>());
        keep(19, std::make_unique<RemoveInterveneSystem>());
        heal = keep(20, std::make_unique<HealDamageSystem>());
        deal = keep(21, std::make_unique<DealDamageSystem>());
        keep(22, std::make_unique<BattleStatisticsSystem>());
        keep(23, std::make_unique<CheckFighterDeathSystem>());
        keep(24, std::make_unique<ConsumeTicketKillCountSystem>());
        keep(25, std::make_unique<ChangePartySystem>());
        keep(26, std::make_unique<CacheHPVariationSystem>());
        keep(61, std::make_unique<WriteBuffDataStorageSystem>());
        keep(106, std::make_unique<UpdateBuffDataStorageSystem>());
        keep(108, std::make_unique<RemoveFighterSystem>());
        keep(109, std::make_unique<RemoveDeathNoteSystem>());
        keep(110, std::make_unique<UpdateHPVariationSystem>());
        keep(111, std::make_unique<SendTreeEventSystem>());
        auto result = std::make_unique<CheckBattleResultSystem>();
        // The callback holds a pointer to the fixture, which is fine because TearDown destroys the
        // systems while the fixture still exists.
        result->Inject([this](bool playerWon) { battleEnds.push_back(playerWon); });
        keep(112, std::move(result));

        // The context belongs to the fake battle world; the list only borrows it.
        systems = std::make_unique<ecs::Systems>(ecs(), std::shared_ptr<SharedData>(std::shared_ptr<void>(), &shared()));
        // A std::map is walked in ascending key order, so the positions alone decide the run
        // order, whatever order the keep calls are in.
        for (auto& [position, system] : list) {
            // The pointer has to be noted before the next line moves the system away and leaves
            // null behind.
            byPosition[position] = system.get();
            systems->Add(std::move(system));
        }
        systems->Init();
    }
    // Runs the one system at a run position.
    void RunAt(int position) {
        if (!systems) BuildSystems();
        // Neither the clock nor another system moves, which shows a state that a full tick would
        // hide: RunAt(61) writes buff data without the countdown at 106 that would follow. A
        // position without a system throws std::out_of_range.
        byPosition.at(position)->Run(*systems);
    }

    // One tick: the battle clock advances, then every system runs once in order.
    void Tick(int count = 1) {
        if (!systems) BuildSystems();
        for (int i = 0; i < count; ++i) {
            // The clock moves before the systems run, so the first tick already sees a time of one
            // deltaTime past the start.
            shared().timeSinceStartup += shared().deltaTime;
            systems->Run();
        }
    }

    // A fighter: HP (also its base max HP), ATK and DEF through adjusts of 1, a transform, its
    // party tag, TagCharacter and TagTroop or TagHero.
    int Fighter(Party party = Party::Player, float hp = 1000.0f, float atk = 100.0f, float def = 0.0f, bool hero = false) {
        const int e = ecs().NewEntity();
        FighterValue& value = shared().FighterValuePool->Add(e);
        value.currentHP = hp;
        FighterProperty& p = shared().FighterPropertyPool->Add(e);
        // The id comes from the entity number, entity 12 being "c12", so listener records can be
        // matched to their fighter.
        p.characterId = "c" + std::to_string(e);
        p.party = party;
        p.originalParty = party;
        p.baseHP = hp;
        p.baseATK = atk;
        p.baseDEF = def;
        // With adjusts of 1 the base values given by the test count unchanged, which keeps
        // expected damage easy to work out by hand.
        p.hpAdjust = p.atkAdjust = p.defAdjust = 1.0f;
        shared().FighterTransformPool->Add(e);
        if (party == Party::Player) {
            shared().TagPlayerPartyPool->Add(e);
        } else {
            shared().TagEnemyPartyPool->Add(e);
        }
        shared().TagCharacterPool->Add(e);
        if (hero) {
            shared().TagHeroPool->Add(e);
        } else {
            shared().TagTroopPool->Add(e);
        }
        return e;
    }

    // A view from the pool bound to the fighter.
    FighterView* AttachView(int fighter) {
        // Needs a fighter that already has its property and transform records. The link is made
        // both ways, entity number in the view and view in the transform, as each side looks up
        // the other.
        FighterView* view = pool->Allocate();
        view->SetParty(shared().FighterPropertyPool->Get(fighter).party);
        view->fighterEntity(fighter);
        FighterTransform& transform = shared().FighterTransformPool->Get(fighter);
        transform.view = view;
        transform.transform = view->transformCached();
        return view;
    }

    // A view whose behaviour tree records the events it hears.
    FighterView* AttachListeningView(int fighter) {
        FighterView* view = AttachView(fighter);
        // Made once and shared by all listening views. The fixture keeps the owner because the
        // views are handed a plain pointer to it. The tree's root has no children, so it does
        // nothing by itself.
        if (!treeTemplate) treeTemplate = TreeTemplate("Listener", R"({"root": {"type": "bt.Sequence"}})");
        view->LoadAsMinion(engine::Ref<engine::ObjectTemplate>(treeTemplate.get()), nullptr);
        return view;
    }
    void ListenFor(FighterView* view, int fighter, const std::string& eventName) {
        // The view must have a behaviour tree, as AttachListeningView gives it. Fighter and event
        // name are captured by copy since the handler runs long after this call has returned. The
        // event's arguments are ignored.
        view->GetBehaviorTree()->RegisterEvent(eventName, [this, fighter, eventName](std::span<const engine::Value>) {
            heardEvents.push_back({fighter, eventName});
        });
    }

    // Adds the record on first use and returns the existing one afterwards, so repeated calls keep
    // what was set before.
    FighterMonitor& Monitor(int fighter) {
        return shared().FighterMonitorPool->Has(fighter) ? shared().FighterMonitorPool->Get(fighter)
                                                          : shared().FighterMonitorPool->Add(fighter);
    }

    // A hit request with its category and range addons.
    int Hit(int attacker, int hitter, HitKind kind = HitKind::Attack, float skillDamage = 0.0f, bool ranged = false) {
        // Only creates the request; nobody is hurt until the systems run. The returned number is
        // the request's entity, to be passed to Result, not that of a fighter.
        const int e = ecs().NewEntity();
        DealDamage& hit = shared().DealDamagePool->Add(e);
        hit.attacker = attacker;
        hit.hitter = hitter;
        hit.name = "hit";
        hit.callbackTag = "tag";
        if (kind == HitKind::Attack) shared().AddonAttackPool->Add(e);
        // skillDamage is used for this kind alone and ignored for the other two.
        if (kind == HitKind::Skill) shared().AddonSkillPool->Add(e).damage = skillDamage;
        if (ranged) {
            shared().AddonRangedPool->Add(e);
        } else {
            shared().AddonMeleePool->Add(e);
        }
        return e;
    }
    // Valid as long as the request still holds its DealDamage record.
    DealDamage& Result(int request) { return shared().DealDamagePool->Get(request); }

    // The fighter's aggregate of a kind, added when missing.
    template <class Aggregate>
    Aggregate& Buff(int fighter) {
        // This local pool is the component pool of the aggregate and hides the fixture's view pool
        // of the same name.
        auto& pool = ecs().GetPool<Aggregate>();
        return pool.Has(fighter) ? pool.Get(fighter) : pool.Add(fighter);
    }
    // A buff entity on master with a data record, listed in the master's aggregate.
    template <class Aggregate, class Data>
    Data& ListedBuff(int master, int* entity = nullptr, float duration = -1.0f) {
        // Ties three things together that must agree: the header names the master, the master's
        // aggregate lists the buff entity, and the data record sits on that same entity. The
        // default duration of -1 never runs out.
        const int e = ecs().NewEntity();
        BuffDataHeader& header = ecs().GetPool<BuffDataHeader>().Add(e);
        header.master = master;
        header.duration = duration;
        Aggregate& aggregate = Buff<Aggregate>(master);
        // The first buff of a kind allocates the list and later ones append to it, so two calls
        // for one master give a single list of two entities in call order.
        if (aggregate.list == nullptr) aggregate.list = IntListPool::Allocate();
        aggregate.list->push_back(e);
        if (entity != nullptr) *entity = e;
        return ecs().GetPool<Data>().Add(e);
    }

    // A removal request for the fighter, as a task makes it.
    int RemovalRequestFor(int fighter, float delay = 0.0f, bool deathMotion = false) {
        // The request is an entity of its own, and its number is what comes back, so a test can
        // follow the request and the fighter separately.
        const int e = ecs().NewEntity();
        auto& request = ecs().GetPool<RemoveFighter>().Add(e);
        request.entity = fighter;
        request.delayTime = delay;
        request.playDeathMotion = deathMotion;
        return e;
    }

    float HP(int fighter) { return shared().FighterValuePool->Get(fighter).currentHP; }
    // Writes the value directly, past the damage and heal systems: no listener call is made and
    // the base HP stays as it was.
    void SetHP(int fighter, float hp) { shared().FighterValuePool->Get(fighter).currentHP = hp; }
    template <class T>
    bool Has(int entity) { return ecs().GetPool<T>().Has(entity); }

    // The attack-speed bounds the list is built with.
    float attackSpeedMin = 0.5f;
    float attackSpeedMax = 2.0f;
    std::shared_ptr<RecordingListener> listener = std::make_shared<RecordingListener>();
    // Null until the list is built, which is also how Tick and RunAt know that they still have to
    // build it.
    std::unique_ptr<ecs::Systems> systems;
    std::map<int, std::unique_ptr<ecs::ISystem>> extraSystems;
    // Borrowed pointers into the list owned by systems; they dangle once systems is reset.
    std::map<int, ecs::ISystem*> byPosition;
    // One entry for each reported end, true when the player won, so the size shows whether the end
    // was reported more than once.
    std::vector<bool> battleEnds;
    // One list for all listening fighters, so it also shows the order of events between them.
    std::vector<std::pair<int, std::string>> heardEvents;
    std::shared_ptr<engine::ObjectTemplate> treeTemplate;
    // This pointer and the two below are null until BuildSystems has run, and the system list owns
    // what they point to.
    BuffDurationSystem* buffDuration = nullptr;
    HealDamageSystem* heal = nullptr;
    DealDamageSystem* deal = nullptr;
};

}  // namespace combattest
