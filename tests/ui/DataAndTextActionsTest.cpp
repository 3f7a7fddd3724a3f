/*
 * Tests the state machine actions that read sheet data, format localized text, tween a label's
 * number and collect child components. The fixture loads two small sheets and builds machines that
 * wait in "Wait", so a test can fill in object variables before "go" enters the action. The state
 * reached afterwards tells how the action ended: "B" for finished, "C" for its own event, "A" for
 * still running. Tweens move only when a test updates them, and SetUp and TearDown reset the
 * shared localization, preference and tween state.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/ObjectTemplate.h"
#include "platform/core/PlayerPrefs.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Image.h"
#include "platform/ui/TextLabel.h"
#include "tests/ui/UiShellTestSupport.h"
#include "ui/AutoLocalization.h"
#include "ui/LocalizationContent.h"
#include "ui/LocalizationManager.h"

namespace uishelltest {
namespace {

// The language name has to match the end of the sheet name "localization_string_en_US" appended in
// SetUp, since that sheet holds the texts the tests expect.
struct Config : Project::IPlayerConfig {
    std::string GetCurrentLocalizationName() override { return "en_US"; }
    bool IsAutoCastAcitveSkill() override { return false; }
    bool IsPlayBattleEffect() override { return true; }
    bool IsUseIntelligentView() override { return false; }
};

// A machine that waits in "Wait" until "go", then runs one action in "A": FINISHED leads to
// "B" (and "go" back to "A"), the event "done" (from A or B) to "C".
class DataAndTextActionsTest : public UiShellTest {
protected:
    void SetUp() override {
        UiShellTest::SetUp();
        Project::LocalizationContent::ResetForTests();
        engine::PlayerPrefs::Open(":memory:");
        sheets_ = Project::ExcelSheetManager::Instance();
        // The allowed prefix is set before the sheets are appended and covers
        // "localization_string_en_US".
        sheets_->InjectAllowLocalizationNames({"localization_"});
        // Rows follow the order of the ids, so "u2" is the row of Bron. Cells are written as text
        // and each key's type says how to read them: "120" under hp is an int and "[3,5]" under
        // skills is an array.
        sheets_->Append(R"({"sheet":"unit","ids":["u1","u2","u3"],
          "keys":[{"key":"name","type":"string"},{"key":"hp","type":"int"},{"key":"kind","type":"string"},
                  {"key":"skills","type":"ARRAY1"}],
          "datas":[["Ayla","120","melee","[3,5]"],["Bron","80","ranged","[]"],["Cade","95","melee","[7]"]]})",
                        "unit");
        sheets_->Append(R"({"sheet":"loc","ids":["hello","count"],"keys":[{"key":"text","type":"string"}],
          "datas":[["Hello"],["{0} has {1}"]]})",
                        "localization_string_en_US");
        // Comes last because the localization manager is handed the sheet manager, which by now
        // holds the texts.
        Project::LocalizationManager::Instance()->Inject(sheets_, std::make_shared<Config>());
    }
    void TearDown() override {
        // Tweens left running are stopped before the base class tears down, while the labels and
        // machines they work on can still exist.
        tween::Tweens::KillAll();
        Project::LocalizationContent::ResetForTests();
        engine::PlayerPrefs::Close();
        UiShellTest::TearDown();
    }

    // `action` is pasted into the actions array of "A", so it can hold several objects separated
    // by commas, as the localization test does.
    fsm::StateMachine* Machine(const std::string& variables, const std::string& action) {
        auto tmpl = engine::ObjectTemplate::FromJson(
            R"({"name": "M", "components": [{"type": "fsm.StateMachine", "fields": {"variables": )" + variables +
            R"(, "asset": {"startState": "Wait", "states": [
              {"name": "Wait", "transitions": [{"event": "go", "to": "A"}]},
              {"name": "A", "actions": [)" + action + R"(], "transitions": [{"event": "FINISHED", "to": "B"}, {"event": "done", "to": "C"}]},
              {"name": "B", "transitions": [{"event": "done", "to": "C"}, {"event": "go", "to": "A"}]}, {"name": "C"}]}}}]})");
        templates_.push_back(tmpl);
        return tmpl->Instantiate()->GetComponent<fsm::StateMachine>();
    }
    // The result of Find is dereferenced unchecked, so the name must be among the variables given
    // to Machine.
    static fsm::Variable& Var(fsm::StateMachine* m, const char* name) { return *m->variables().Find(name); }

    Project::ExcelSheetManager* sheets_ = nullptr;
    std::vector<std::shared_ptr<engine::ObjectTemplate>> templates_;
};

TEST_F(DataAndTextActionsTest, GetExcelDataReadsCellsArraysAndGroups) {
    const std::string variables = R"([{"name": "s", "kind": "String", "value": "old"}, {"name": "i", "kind": "Int", "value": 9},
        {"name": "arr", "kind": "Array", "elementKind": "Int"}, {"name": "ids", "kind": "Array", "elementKind": "String"}])";
    // The expected values cover all three result variables, so a case also fails when the action
    // writes to one it was not meant to touch. "old", 9 and {1, 1} are the starting values and
    // mean "unchanged".
    struct Case {
        const char* what;
        std::string fields;
        std::string expectS;
        int expectI;
        std::vector<int> expectArr;
    };
    // An unknown id still writes a result: 0 for an int and an empty array for an int array. An
    // unknown cast type, or an array cast without a variable, writes nothing and still finishes.
    const Case cases[] = {
        {"a string cell", R"("ID": {"value": "u2"}, "KEY": {"value": "name"}, "resultCastType": 0, "resultStringVariable": {"name": "s"})", "Bron", 9, {1, 1}},
        {"an int cell", R"("ID": {"value": "u1"}, "KEY": {"value": "hp"}, "resultCastType": 1, "resultIntVariable": {"name": "i"})", "old", 120, {1, 1}},
        {"an unknown id as int", R"("ID": {"value": "zz"}, "KEY": {"value": "hp"}, "resultCastType": 1, "resultIntVariable": {"name": "i"})", "old", 0, {1, 1}},
        {"an int array", R"("ID": {"value": "u1"}, "KEY": {"value": "skills"}, "resultCastType": 5, "resultArrayVariable": {"name": "arr"})", "old", 9, {3, 5}},
        {"an unknown id as int array", R"("ID": {"value": "zz"}, "KEY": {"value": "skills"}, "resultCastType": 5, "resultArrayVariable": {"name": "arr"})", "old", 9, {}},
        {"a string array without a variable", R"("ID": {"value": "u1"}, "KEY": {"value": "skills"}, "resultCastType": 4)", "old", 9, {1, 1}},
        {"an unknown cast type", R"("ID": {"value": "u1"}, "KEY": {"value": "hp"}, "resultCastType": 42, "resultIntVariable": {"name": "i"})", "old", 9, {1, 1}},
    };
    for (const Case& c : cases) {
        fsm::StateMachine* m = Machine(variables, R"({"class": "Project.GetExcelData", "excelSheetName": "unit", )" + c.fields + "}");
        // Fills the array with two ones, so that an emptied array ({}) can be told from an
        // untouched one ({1, 1}).
        Var(m, "arr").Resize(2);
        Var(m, "arr").SetElement(0, engine::Value(1));
        Var(m, "arr").SetElement(1, engine::Value(1));
        m->SendEvent("go");
        // No frame has run since "go": the action does its work on entry and FINISHED has already
        // led to "B".
        EXPECT_EQ(m->activeStateName(), "B") << c.what;
        EXPECT_EQ(Var(m, "s").stringValue(), c.expectS) << c.what;
        EXPECT_EQ(Var(m, "i").intValue(), c.expectI) << c.what;
        std::vector<int> arr;
        for (std::size_t k = 0; k < Var(m, "arr").arrayLength(); ++k) arr.push_back(Var(m, "arr").GetElement(k).AsInt());
        EXPECT_EQ(arr, c.expectArr) << c.what;
    }

    // Group mode collects the ids of the rows whose KEY cell equals GROUP. Kind is "melee" for u1
    // and u3 and "ranged" for u2, hence "u1, u3". The string variable is set as well, to show that
    // it stays unused in this mode.
    fsm::StateMachine* group = Machine(variables, R"({"class": "Project.GetExcelData", "excelSheetName": "unit", "useGetGroup": true,
        "KEY": {"value": "kind"}, "GROUP": {"value": "melee"}, "resultArrayVariable": {"name": "ids"}, "resultStringVariable": {"name": "s"}})");
    group->SendEvent("go");
    EXPECT_EQ(group->activeStateName(), "B");
    EXPECT_EQ(Var(group, "ids").ToText(), "u1, u3");
    EXPECT_EQ(Var(group, "s").stringValue(), "old");

    fsm::StateMachine* missing = Machine(variables, R"({"class": "Project.GetExcelData", "excelSheetName": "nope",
        "ID": {"value": "u1"}, "KEY": {"value": "hp"}, "resultCastType": 1, "resultIntVariable": {"name": "i"}})");
    missing->SendEvent("go");
    EXPECT_EQ(missing->activeStateName(), "A") << "a missing sheet does not finish";
    EXPECT_EQ(Var(missing, "i").intValue(), 9);
    // The count spans the whole test, so a total of one also shows that the unknown ids and the
    // unknown cast type above logged no error.
    EXPECT_EQ(log.Count(engine::LogType::Error), 1u);
    EXPECT_TRUE(log.Contains("資料表 nope 不存在"));
}

TEST_F(DataAndTextActionsTest, LocalizationActionsFormatWithTextFormsOrRawValues) {
    // Three actions run in order: the first formats into a string variable, the second gives the
    // label its text id and the third supplies the values for {0} and {1}. The label variable
    // starts empty, and the two actions that use it must finish anyway.
    fsm::StateMachine* m = Machine(R"([{"name": "who", "kind": "String", "value": "Ayla"}, {"name": "n", "kind": "Float", "value": 2.5},
        {"name": "out", "kind": "String"}, {"name": "label", "kind": "Object"}, {"name": "id", "kind": "String", "value": "count"}])",
        R"({"class": "Project.GetLocalizationString", "localizationId": {"value": "count"},
            "arguments": [{"name": "who"}, {"name": "n"}], "localizationContent": {"name": "out"}},
           {"class": "Project.SetLocalization", "localization": {"name": "label"}, "id": {"name": "id"}},
           {"class": "Project.SetLocalizationParameters", "localization": {"name": "label"}, "arguments": [{"name": "who"}, {"value": 7}]})");
    m->SendEvent("go");
    EXPECT_EQ(m->activeStateName(), "B") << "every action finishes with an empty label variable";
    // The float 2.5 is formatted as "2.5", without trailing zeros.
    EXPECT_EQ(Var(m, "out").stringValue(), "Ayla has 2.5");

    auto* go = engine::GameObject::Create("Label");
    // The object stays inactive until both components are added, so AutoLocalization becomes
    // active with its label already in place.
    go->SetActive(false);
    auto* label = go->AddComponent<ui::TextLabel>();
    auto* localized = go->AddComponent<Project::AutoLocalization>();
    go->SetActive(true);
    Var(m, "label").SetObject(localized);
    Var(m, "who").SetString("Bron");
    m->SendEvent("go");  // a second entry formats with the new values
    EXPECT_EQ(Var(m, "out").stringValue(), "Bron has 2.5");
    EXPECT_EQ(localized->id, "count");
    // Here {1} comes from the literal 7, while {0} comes from the variable: both kinds of argument
    // can be mixed.
    EXPECT_EQ(label->text(), "Bron has 7");

    // Without arguments the text is returned as it stands in the sheet.
    fsm::StateMachine* plain = Machine(R"([{"name": "out", "kind": "String"}])",
        R"({"class": "Project.GetLocalizationString", "localizationId": {"value": "hello"}, "localizationContent": {"name": "out"}})");
    plain->SendEvent("go");
    EXPECT_EQ(Var(plain, "out").stringValue(), "Hello");
}

TEST_F(DataAndTextActionsTest, TweenTextLabelTextCountsToTheEndAndRaisesItsEvent) {
    const std::string variables = R"([{"name": "label", "kind": "Object"}])";
    auto* go = engine::GameObject::Create("Score");
    auto* label = go->AddComponent<ui::TextLabel>();
    label->SetText("0");

    fsm::StateMachine* now = Machine(variables, R"({"class": "Project.TweenTextLabelText", "textLabel": {"name": "label"},
        "endNumericText": {"value": "250"}, "duration": {"value": 1.0}, "finishedEvent": {"name": "done"}, "finishImmediately": true})");
    // The label is set while the machine still waits, because the action reads it on entering "A".
    Var(now, "label").SetObject(label);
    now->SendEvent("go");
    // Both "A" and "B" lead to "C" on "done", so this holds whether the event or FINISHED is
    // handled first.
    EXPECT_EQ(now->activeStateName(), "C");
    EXPECT_EQ(label->text(), "0") << "the event comes before the text has changed";

    fsm::StateMachine* later = Machine(variables, R"({"class": "Project.TweenTextLabelText", "textLabel": {"name": "label"},
        "endNumericText": {"value": "900"}, "duration": {"value": 0.5}, "finishedEvent": {"name": "done"}})");
    Var(later, "label").SetObject(label);
    later->SendEvent("go");
    EXPECT_EQ(later->activeStateName(), "A");
    // 0.25 of 0.5 seconds has passed, so the action is still running. The next update brings the
    // total to 0.55, past the end, and the event moves the machine during that update, without a
    // frame.
    tween::Tweens::Update(0.25f);
    EXPECT_EQ(later->activeStateName(), "A");
    tween::Tweens::Update(0.3f);
    EXPECT_EQ(label->text(), "900");
    EXPECT_EQ(later->activeStateName(), "C");

    // A label that goes while its tween runs ends the tween's writes, not the process.
    fsm::StateMachine* orphan = Machine(variables, R"({"class": "Project.TweenTextLabelText", "textLabel": {"name": "label"},
        "endNumericText": {"value": "5"}, "duration": {"value": 0.5}})");
    Var(orphan, "label").SetObject(label);
    orphan->SendEvent("go");
    // From here on `go` and `label` point to destroyed objects and must not be used. The last
    // machine therefore leaves its label variable unset.
    engine::Object::DestroyImmediate(go);
    tween::Tweens::Update(1.0f);
    // This tween has no finished event, so the machine moves on only when a frame lets it notice
    // that the action is done.
    engine::Application::RunFrame(0.016f);  // the machine sees its finished action
    EXPECT_EQ(orphan->activeStateName(), "B");

    fsm::StateMachine* empty = Machine(variables, R"({"class": "Project.TweenTextLabelText", "textLabel": {"name": "label"},
        "endNumericText": {"value": "5"}, "duration": {"value": 0.5}})");
    empty->SendEvent("go");
    EXPECT_EQ(empty->activeStateName(), "A") << "no label: the action does not finish";
}

TEST_F(DataAndTextActionsTest, GetComponentsInChildrenCollectsComponentsAndTheirObjects) {
    auto* root = engine::GameObject::Create("Root");
    auto* childA = engine::GameObject::Create("A");
    auto* childB = engine::GameObject::Create("B");
    childA->transform()->SetParent(root->transform());
    childB->transform()->SetParent(root->transform());
    childA->AddComponent<ui::TextLabel>();
    childB->AddComponent<ui::TextLabel>();
    // B is switched off so that the two searches below differ: the first asks for inactive
    // objects, the second does not.
    childB->SetActive(false);
    childA->AddComponent<ui::Image>();

    // The action itself names no component type. The element type of the labels variable,
    // ui.TextLabel, decides what is searched for, so the Image on A is not collected.
    fsm::StateMachine* m = Machine(R"([{"name": "target", "kind": "GameObject"}, {"name": "all", "kind": "Bool", "value": true},
        {"name": "labels", "kind": "Array", "elementKind": "Object", "objectType": "ui.TextLabel"},
        {"name": "objects", "kind": "Array", "elementKind": "GameObject"}])",
        R"({"class": "Project.GetComponentsInChildren", "target": {"name": "target"}, "includeInactive": {"name": "all"},
            "storeComponentValue": {"name": "labels"}, "storeSceneObjectValue": {"name": "objects"}})");
    Var(m, "target").SetGameObject(root);
    m->SendEvent("go");
    EXPECT_EQ(m->activeStateName(), "B");
    ASSERT_EQ(Var(m, "labels").arrayLength(), 2u);
    EXPECT_EQ(Var(m, "labels").ToText(), "A, B");
    // The two arrays run in parallel: entry k of objects is the object that holds entry k of
    // labels.
    EXPECT_EQ(Var(m, "objects").ToText(), "A, B");

    fsm::StateMachine* none = Machine(R"([{"name": "target", "kind": "GameObject"}, {"name": "all", "kind": "Bool"},
        {"name": "labels", "kind": "Array", "elementKind": "Object", "objectType": "ui.TextLabel"},
        {"name": "objects", "kind": "Array", "elementKind": "GameObject"}])",
        R"({"class": "Project.GetComponentsInChildren", "target": {"name": "target"}, "includeInactive": {"name": "all"},
            "storeComponentValue": {"name": "labels"}, "storeSceneObjectValue": {"name": "objects"}})");
    // Both arrays start with three elements, so a length of 0 afterwards shows that an empty
    // result replaces the old contents.
    Var(none, "labels").Resize(3);
    Var(none, "objects").Resize(3);
    // B has a TextLabel of its own, so only its being inactive keeps it out of the result.
    Var(none, "target").SetGameObject(childB);  // inactive and not asked for: nothing matches
    none->SendEvent("go");
    EXPECT_EQ(none->activeStateName(), "B");
    EXPECT_EQ(Var(none, "labels").arrayLength(), 0u);
    EXPECT_EQ(Var(none, "objects").arrayLength(), 0u);
}

}  // namespace
}  // namespace uishelltest
