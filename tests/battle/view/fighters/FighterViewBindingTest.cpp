/*
 * Checks how a fighter's data reaches the variables of its behaviour tree, and what is left of it
 * after recycling. A view is bound to an entity and a tree template first; most values are written
 * only when the behaviour is enabled, from the entity's components, the skill sheet and the
 * creator's tree. Variable names steer this: the part before @ selects the source and the part
 * after it the value. Further tests cover events, number conversion and cooldown reduction for a
 * whole party.
 */
#include "FighterTestSupport.h"

#include "battle/core/SharedFighter.h"
#include "foundation/sheets/ExcelSheet.h"
#include "foundation/sheets/ExcelSheetRow.h"

namespace fvtest {
namespace {

using Project::BattleModule::BehaviourTasks::SharedFighterKind;

// Several variables have a start value that differs from what filling would write, so an untouched
// variable can be recognised: 4, 9, 1 and 3. The kinds are mixed on purpose of conversion, such as
// a cooldown held once as an int and once as a float.
constexpr const char* kFilledTree = R"({"variables": [
    {"name": "skill_01@cooldown", "kind": "SharedInt"},
    {"name": "skill_02@cooldown", "kind": "SharedFloat"},
    {"name": "skill_03@cooldown", "kind": "SharedInt", "value": 4},
    {"name": "fighter@level", "kind": "SharedFloat"},
    {"name": "fighter@atk", "kind": "SharedInt"},
    {"name": "fighter@atk_distance", "kind": "SharedString"},
    {"name": "fighter@unknown", "kind": "SharedInt", "value": 9},
    {"name": "delivery@target", "kind": "SharedFighter"},
    {"name": "delivery@power", "kind": "SharedFloat", "value": 1},
    {"name": "targets", "kind": "SharedFighter"},
    {"name": "counter", "kind": "SharedInt", "value": 3}],
  "root": {"type": "bt.Sequence"}})";

class FighterViewBindingTest : public FighterFixture {
protected:
    void SetUp() override {
        FighterFixture::SetUp();
        // The SharedFighter kind must be known before a template that uses it is built on the next
        // line.
        Project::BattleModule::BehaviourTasks::RegisterVariableKinds();
        behaviour = TreeTemplate("Behaviour", kFilledTree);
        sheet = std::make_shared<Morvant::Utility::ExcelSheet>();
        // Values stand in the order of the keys: s10 has cooldown 10, s0 has cooldown 0, and red
        // has a cooldown reduction of 0.3.
        sheet->Parse(R"({"sheet": "skill", "ids": ["s10", "s0", "red"],
            "keys": [{"key": "cooldown", "type": "float"}, {"key": "cooldown_reduction", "type": "float"}],
            "datas": [["10", "0"], ["0", "0"], ["0", "0.3"]]})");
    }
    // A minion view bound to the behaviour template with `source` as its creator's tree.
    FighterView* Minion(int& entity, bt::BehaviorTree* source) {
        FighterView* view = NewView(entity);
        // The tag makes the entity a minion for the delivery variables; calling LoadAsMinion alone
        // does not.
        battle->ecs.GetPool<TagMinion>().Add(entity);
        view->LoadAsMinion(engine::Ref<engine::ObjectTemplate>(behaviour.get()), source);
        return view;
    }
    template <class K>
    auto Var(FighterView* view, const char* name) {
        return view->GetBehaviorTree()->GetVariable<K>(name);
    }

    std::shared_ptr<engine::ObjectTemplate> behaviour;
    std::shared_ptr<Morvant::Utility::ExcelSheet> sheet;
};

TEST_F(FighterViewBindingTest, EventsCarryTheirArgumentsAsTheOverloadsSay) {
    int entity = -1;
    FighterView* view = Minion(entity, nullptr);
    std::vector<std::size_t> arguments;
    // One entry is added per delivery, so the list shows both how often the event fired and with
    // how many arguments.
    view->GetBehaviorTree()->RegisterEvent("e", [&](std::span<const engine::Value> args) { arguments.push_back(args.size()); });
    // A number of -1 sends the bare event only. From 0 upwards, as in the next call, the event is
    // sent twice: bare, then with the number.
    view->SendEventToFighterBehaviour("e", -1);
    EXPECT_EQ(arguments, (std::vector<std::size_t>{0}));
    arguments.clear();
    view->SendEventToFighterBehaviour("e", 0);
    EXPECT_EQ(arguments, (std::vector<std::size_t>{0, 1}));
    arguments.clear();
    // An empty first value ends the list, so the 2 and 3 behind it are dropped and only the bare
    // event goes out.
    view->SendEventToFighterBehaviour("e", engine::Value(), engine::Value(2), engine::Value(3));
    EXPECT_EQ(arguments, (std::vector<std::size_t>{0}));
    arguments.clear();
    // The gap in second place cuts off the 3: the second delivery carries one argument, not two.
    view->SendEventToFighterBehaviour("e", engine::Value(1), engine::Value(), engine::Value(3));
    EXPECT_EQ(arguments, (std::vector<std::size_t>{0, 1}));
    arguments.clear();
    // With no gap there is no delivery with two arguments: it is none, then all three.
    view->SendEventToFighterBehaviour("e", engine::Value(1), engine::Value(2), engine::Value(3));
    EXPECT_EQ(arguments, (std::vector<std::size_t>{0, 3}));
}

TEST_F(FighterViewBindingTest, EnablingFillsSkillFighterAndDeliveryVariables) {
    // The creator's tree holds delivery@target under the whole name and "power" by column.
    int sourceEntity = -1;
    FighterView* creator = NewView(sourceEntity);
    auto creatorTemplate = TreeTemplate("Creator", R"({"variables": [
        {"name": "delivery@target", "kind": "SharedFighter", "value": [7, 8]},
        {"name": "target", "kind": "SharedFighter", "value": [1]},
        {"name": "power", "kind": "SharedFloat", "value": 2.5}]})");
    creator->LoadAsMinion(engine::Ref<engine::ObjectTemplate>(creatorTemplate.get()), nullptr);

    int entity = NewFighter();
    // Skills, level and attack have to be in place before EnableFighterBehaviour, which is when
    // they are read.
    auto& skills = battle->ecs.GetPool<SkillProperty>().Add(entity);
    skills.skill_1 = sheet->GetRow("s10");
    skills.skill_2 = sheet->GetRow("s10");
    skills.skill_3 = sheet->GetRow("s0");
    auto& property = battle->ecs.GetPool<FighterProperty>().Get(entity);
    property.level = 7;
    property.additionCooldown = 0.25f;
    property.atkDistance = 1.5f;
    // The fraction shows the conversion: an int variable receives 12, not 13.
    battle->atk = 12.9f;
    FighterView* view = pool->Allocate();
    view->fighterEntity(entity);
    battle->ecs.GetPool<TagMinion>().Add(entity);
    view->LoadAsMinion(engine::Ref<engine::ObjectTemplate>(behaviour.get()), creator->GetBehaviorTree());
    // Bound but not allowed yet: "world" and "entity" only.
    EXPECT_EQ(Var<bt::IntKind>(view, "entity")->Value(), entity);
    // The level is already 7 in the component, so the 0 shows that loading has not copied it.
    EXPECT_EQ(Var<bt::FloatKind>(view, "fighter@level")->Value(), 0.0f);
    EXPECT_FALSE(view->GetBehaviorTree()->IsBehaviorEnabled());

    view->EnableFighterBehaviour();
    EXPECT_TRUE(view->GetBehaviorTree()->IsBehaviorEnabled());
    // Cooldown 10 shortened by 0.25: int 10 - (int)2.5 = 8, float 7.5; a cell of 0 stays 0.
    EXPECT_EQ(Var<bt::IntKind>(view, "skill_01@cooldown")->Value(), 8);
    EXPECT_FLOAT_EQ(Var<bt::FloatKind>(view, "skill_02@cooldown")->Value(), 7.5f);
    EXPECT_EQ(Var<bt::IntKind>(view, "skill_03@cooldown")->Value(), 0);
    EXPECT_EQ(Var<bt::FloatKind>(view, "fighter@level")->Value(), 7.0f);
    EXPECT_EQ(Var<bt::IntKind>(view, "fighter@atk")->Value(), 12);
    EXPECT_EQ(Var<bt::StringKind>(view, "fighter@atk_distance")->Value(), "1.5");
    // No fighter value belongs to this name, so the template's 9 stays.
    EXPECT_EQ(Var<bt::IntKind>(view, "fighter@unknown")->Value(), 9);
    // The template declares no "death" variable, so it was added to the tree and starts at 0.
    EXPECT_EQ(Var<bt::IntKind>(view, "death")->Value(), 0);
    // Whole name first: the creator's "delivery@target" (7, 8), copied, not shared.
    auto target = Var<SharedFighterKind>(view, "delivery@target")->Value();
    // The text joins the ids 7 and 8 without a separator. Had the creator's plain "target" been
    // used, only 1 would appear.
    EXPECT_EQ(target->ToString(), "[78]");
    EXPECT_NE(target, creator->GetBehaviorTree()->GetVariable<SharedFighterKind>("delivery@target")->Value());
    // The creator has no "delivery@power", so the name after @ is tried, and its "power" of 2.5
    // replaces the template's 1.
    EXPECT_FLOAT_EQ(Var<bt::FloatKind>(view, "delivery@power")->Value(), 2.5f);
    float read = 0;
    EXPECT_TRUE(view->TryGetBehaviourTreeFloatVariable("delivery@power", read));
    EXPECT_FLOAT_EQ(read, 2.5f);
    // Starting from 5 shows that a failed read still writes to the output: it becomes 0.
    int wrongKind = 5;
    EXPECT_FALSE(view->TryGetBehaviourTreeIntVariable("delivery@power", wrongKind));
    EXPECT_EQ(wrongKind, 0);
}

TEST_F(FighterViewBindingTest, CharactersGetNoDeliveryAndMissingRowsLeaveDefaults) {
    int sourceEntity = -1;
    FighterView* creator = NewView(sourceEntity);
    auto creatorTemplate = TreeTemplate("Creator", R"({"variables": [{"name": "power", "kind": "SharedFloat", "value": 2.5}]})");
    creator->LoadAsMinion(engine::Ref<engine::ObjectTemplate>(creatorTemplate.get()), nullptr);
    int entity = -1;
    FighterView* view = NewView(entity);  // no TagMinion: a character
    battle->ecs.GetPool<SkillProperty>().Add(entity);  // every row null
    view->LoadAsMinion(engine::Ref<engine::ObjectTemplate>(behaviour.get()), creator->GetBehaviorTree());
    view->EnableFighterBehaviour();
    // The creator does offer a power of 2.5, but without the minion tag the template's 1 stays.
    EXPECT_FLOAT_EQ(Var<bt::FloatKind>(view, "delivery@power")->Value(), 1.0f);
    // A missing row leaves the template's 4, unlike a row whose cell is 0, which overwrites it
    // with 0.
    EXPECT_EQ(Var<bt::IntKind>(view, "skill_03@cooldown")->Value(), 4);
}

TEST_F(FighterViewBindingTest, ConvertSetVariableWritesEachNumberKind) {
    bt::TypedVariable<bt::IntKind> i;
    bt::TypedVariable<bt::FloatKind> f;
    bt::TypedVariable<bt::StringKind> s;
    bt::TypedVariable<bt::BoolKind> b;
    struct Case {
        float value;
        int32_t asInt;
        const char* asText;
    };
    // Fractions are cut towards zero, so -2.5 gives -2. A value too large for an int stops at
    // 2147483647, and NaN gives 0. The text form keeps the fraction and writes 3e10 as 3E+10.
    for (const Case& c : {Case{12.9f, 12, "12.9"}, Case{-2.5f, -2, "-2.5"}, Case{0.1f, 0, "0.1"},
                          Case{3e10f, 2147483647, "3E+10"}, Case{std::nanf(""), 0, "NaN"}}) {
        FighterView::convertSetVariable(&i, c.value);
        FighterView::convertSetVariable(&s, c.value);
        EXPECT_EQ(i.Value(), c.asInt) << c.value;
        EXPECT_EQ(s.Value(), c.asText) << c.value;
    }
    FighterView::convertSetVariable(&f, 7);
    EXPECT_EQ(f.Value(), 7.0f);
    FighterView::convertSetVariable(&b, 1.0f);
    // A bool is not a number kind, so it keeps its false although 1 was passed.
    EXPECT_FALSE(b.Value());
}

TEST_F(FighterViewBindingTest, RecycledTreeStartsFromTheTemplateWithEmptyTargets) {
    int entity = -1;
    FighterView* view = Minion(entity, nullptr);
    // The pointer is kept because the view gives up its tree on recycling, while the pooled tree
    // itself lives on.
    bt::BehaviorTree* tree = view->GetBehaviorTree();
    // Both a plain number and the contents of a shared object are changed, since resetting only
    // the variables would leave the added target behind.
    tree->GetVariable<bt::IntKind>("counter")->Set(40);
    tree->GetVariable<SharedFighterKind>("targets")->Value()->Multiple().Add(5);
    pool->Recycle(view, false);
    EXPECT_EQ(tree->GetVariable<bt::IntKind>("counter")->Value(), 3);
    EXPECT_EQ(tree->GetVariable<SharedFighterKind>("targets")->Value()->Multiple().Count(), 0u);
    EXPECT_EQ(view->GetBehaviorTree(), nullptr);
    EXPECT_FALSE(view->behaviorEnabled);

    // The next user of the pooled tree gets "entity" anew and finds the cached event list.
    int next = -1;
    FighterView* again = Minion(next, nullptr);
    // The same tree object is handed out again, so anything not reset above would reach a
    // different fighter.
    EXPECT_EQ(again->GetBehaviorTree(), tree);
    EXPECT_EQ(tree->GetVariable<bt::IntKind>("entity")->Value(), next);
    // Two bindings have used the tree, yet there is one entry: the second found the first one's
    // list.
    EXPECT_EQ(battle->shared.TreeHasReceivedEventCaches.size(), 1u);
}

TEST_F(FighterViewBindingTest, PartyCooldownReductionOfTheTwoCharacters) {
    struct Case {
        const char* characterId;
        int skill3Level;
        bool hasRow;
        int fighters;  // of the player's side
        float player;
        float enemy;
    };
    // The first character lowers the other side's cooldowns and adds up: two fighters at 0.3 give
    // the enemy 0.6. The second gives 0.3 to its own side. Skill level 0, a missing row or another
    // character id has no effect.
    for (const Case& c : {Case{"200202", 1, true, 2, 0.0f, 0.6f}, Case{"200203", 2, true, 1, 0.3f, 0.0f},
                          Case{"200202", 0, true, 1, 0.0f, 0.0f}, Case{"200202", 1, false, 1, 0.0f, 0.0f},
                          Case{"100001", 3, true, 1, 0.0f, 0.0f}}) {
        // The reductions are sums, so what the previous case added must go first.
        battle->shared.GlobalCooldownReduction.clear();
        for (int n = 0; n < c.fighters; ++n) {
            // NewView puts the fighter on the player's side, so Enemy below means the opposing
            // party.
            int entity = -1;
            FighterView* view = NewView(entity);
            auto& p = battle->ecs.GetPool<FighterProperty>().Get(entity);
            p.characterId = c.characterId;
            p.skill_3_Level = c.skill3Level;
            battle->ecs.GetPool<SkillProperty>().Add(entity).skill_3 = c.hasRow ? sheet->GetRow("red") : nullptr;
            view->CaculateGlobalEffect();
        }
        const float* player = battle->shared.GlobalCooldownReduction.get(Party::Player);
        const float* enemy = battle->shared.GlobalCooldownReduction.get(Party::Enemy);
        // A party without an entry gives a null pointer, which counts as a reduction of 0.
        EXPECT_FLOAT_EQ(player ? *player : 0.0f, c.player) << c.characterId << " " << c.skill3Level;
        EXPECT_FLOAT_EQ(enemy ? *enemy : 0.0f, c.enemy) << c.characterId << " " << c.skill3Level;
    }
}

}  // namespace
}  // namespace fvtest
