/*
 * Checks that SharedContextSetup::Create turns a full set of inputs into a SharedData with two
 * disabled colliders, its sheets and its outer buff definitions, and that it refuses bad inputs.
 * The fixture prepares inputs that work, and each failure test spoils one of them and expects a
 * BattleSetupError naming it. A refused set-up must leave the physics world and the physics root
 * empty.
 */
#include "battle/setup/SharedContextSetup.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "battle/core/SharedData.h"
#include "battle/setup/BattleSetupError.h"
#include "foundation/sheets/ExcelSheet.h"
#include "foundation/sheets/ExcelSheetManager.h"
#include "platform/assets/TextAsset.h"
#include "platform/core/Application.h"
#include "platform/core/GameObject.h"
#include "platform/physics2d/LayerMask.h"
#include "platform/physics2d/PhysicsWorld.h"

namespace Project::BattleModule {
namespace {

// Reads in binary mode so the bytes arrive unchanged on every platform. A file that cannot be
// opened raises no error here and gives empty text.
std::string ReadSample(const std::string& relativePath) {
    std::ifstream in(std::string(BG_SOURCE_DIR) + "/content/sample/" + relativePath, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Owns the physics world and the outer buff asset, which inputs refers to by plain pointer, so
// both outlive every Create call. The layer name is set through a static call and outlives the
// fixture object, so TearDown clears it for later tests.
class SharedContextSetupTest : public ::testing::Test {
protected:
    void SetUp() override {
        physics2d::LayerMask::SetLayerName(8, "FighterHit");
        sheets = engine::GameObject::Create("Sheets")->AddComponent<ExcelSheetManager>();
        sheets->Append(ReadSample("sheets/parameter.json"), "parameter");
        sheets->Append(ReadSample("sheets/stage.json"), "stage");
        physicsRoot = engine::GameObject::Create("Physics")->transform();
        outerBuffs = std::make_unique<assets::TextAsset>("outer_buffs", ReadSample("outer_buffs.json"));
        inputs.excelSheetManager = sheets;
        inputs.physicsRoot = physicsRoot;
        inputs.physicsWorld = &physics;
        inputs.outerBuffData = outerBuffs.get();
    }
    void TearDown() override {
        physics2d::LayerMask::SetLayerName(8, "");
        engine::Application::Reset();
    }

    // The set-up fails naming `fragment`, making nothing.
    void ExpectRefused(const char* fragment) {
        try {
            SharedContextSetup::Create(inputs);
            // ADD_FAILURE does not return, unlike FAIL, so the checks for leftovers below still
            // run.
            ADD_FAILURE() << "no error for " << fragment;
        } catch (const BattleSetupError& error) {
            EXPECT_NE(std::string(error.what()).find(fragment), std::string::npos) << error.what();
        }
        // This reads the fixture's own physicsRoot, because a test may have set the one in inputs
        // to null.
        EXPECT_EQ(physics.colliderCount(), 0u);
        EXPECT_EQ(physicsRoot->childCount(), 0);
    }

    physics2d::PhysicsWorld physics;
    ExcelSheetManager* sheets = nullptr;
    engine::Transform* physicsRoot = nullptr;
    std::unique_ptr<assets::TextAsset> outerBuffs;
    SharedContextSetup::Inputs inputs;
};

TEST_F(SharedContextSetupTest, BuildsTheContextWithItsCollidersSheetsAndDefinitions) {
    const auto result = SharedContextSetup::Create(inputs);
    const SharedData& shared = *result.sharedData;
    EXPECT_FLOAT_EQ(result.attackSpeedMin, 0.5f);
    EXPECT_FLOAT_EQ(result.attackSpeedMax, 3.0f);
    // The context holds handles, not colliders, so they are looked up in the physics world and
    // checked for null before use.
    const auto* circle = physics.GetCollider<physics2d::CircleCollider2D>(shared.circleTemp);
    const auto* box = physics.GetCollider<physics2d::BoxCollider2D>(shared.boxTemp);
    ASSERT_NE(circle, nullptr);
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(circle->isTrigger());
    EXPECT_TRUE(box->isTrigger());
    EXPECT_FALSE(circle->enabled());
    EXPECT_FALSE(box->enabled());
    EXPECT_EQ(circle->layer(), 0);
    // 8 is the number that SetUp gave the name FighterHit; the circle stays on layer 0.
    EXPECT_EQ(box->layer(), 8);
    EXPECT_EQ(shared.circleTempTransform->gameObject()->name(), "SharedCircleCollider2D");
    EXPECT_EQ(shared.boxTempTransform->gameObject()->name(), "SharedBoxCollider2D");
    EXPECT_EQ(shared.boxTempTransform->gameObject()->layer(), 8);
    EXPECT_EQ(shared.boxTempTransform->parent(), physicsRoot);
    EXPECT_EQ(shared.parameterSheet, sheets->GetSheet("parameter"));
    EXPECT_NE(shared.stageSheet, nullptr);
    // SetUp appends the parameter and stage sheets but not this one, so it stays null while Create
    // still succeeds.
    EXPECT_EQ(shared.propertyAdditionSheet, nullptr) << "a missing sheet is not detected here";
    EXPECT_EQ(shared.excelSheetManager.get(), sheets);
    EXPECT_EQ(shared.outerBuffDefinitions.size(), 2u);
    EXPECT_NE(shared.outerBuffDefinitions.get("dodge_up"), nullptr);
    EXPECT_EQ(shared.loopEffectLookUps.size(), 0u);
}

TEST_F(SharedContextSetupTest, MissingInputsAndSheetsAreNamed) {
    inputs.outerBuffData = nullptr;
    ExpectRefused("outerBuffData");
    inputs.outerBuffData = outerBuffs.get();
    inputs.physicsRoot = nullptr;
    ExpectRefused("physicsRoot");
    inputs.physicsRoot = physicsRoot;

    // A manager without sheets passes the null check, so the refusal comes from the sheet lookup
    // and names the sheet in quotes.
    auto* bare = engine::GameObject::Create("Bare")->AddComponent<ExcelSheetManager>();
    inputs.excelSheetManager = bare;
    ExpectRefused("\"parameter\"");
    inputs.excelSheetManager = sheets;

    physics2d::LayerMask::SetLayerName(8, "");
    ExpectRefused("FighterHit");
}

TEST_F(SharedContextSetupTest, BadOuterBuffTextIsRefused) {
    // In turn: an array instead of an object, text that is no JSON, another class, no definitions
    // list, and a definition with nothing but an action. Each error must name the asset, not just
    // the fault.
    for (const char* text : {"[1, 2]", "not json", R"({"class": "Project.BattleModule.SharedData"})",
                             R"({"class": "Project.BattleModule.OuterBuffDefinition"})",
                             R"({"class": "Project.BattleModule.OuterBuffDefinition", "definitions": [{"action": 1}]})"}) {
        assets::TextAsset bad("outer_buffs", text);
        inputs.outerBuffData = &bad;
        ExpectRefused("outer_buffs");
    }
}

TEST_F(SharedContextSetupTest, ALaterDefinitionWithTheSameKeyWins) {
    assets::TextAsset twice("twice", R"({"class": "Project.BattleModule.OuterBuffDefinition", "definitions": [
        {"sheetKey": "k", "action": 9, "uniqueName": "first"}, {"sheetKey": "k", "action": 9, "uniqueName": "second"}]})");
    inputs.outerBuffData = &twice;
    const auto result = SharedContextSetup::Create(inputs);
    // Both entries have the key "k", so one is left. The lookup returns a pointer to the stored
    // pointer, hence the double dereference.
    ASSERT_EQ(result.sharedData->outerBuffDefinitions.size(), 1u);
    EXPECT_EQ((*result.sharedData->outerBuffDefinitions.get("k"))->uniqueName, "second");
}

}  // namespace
}  // namespace Project::BattleModule
