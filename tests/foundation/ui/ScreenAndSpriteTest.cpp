/*
 * Exercises screen fitting, the canvas camera hand-over, sprite lookup by id and object
 * destruction against live engine objects. Application and Screen hold static state, so the base
 * fixture resets both around each test, and the sprite fixture runs that reset before it builds
 * one object carrying the components under test. The tests then drive a component through scene
 * loads or direct calls and read the result from its neighbours: the scaler, the canvas, the image
 * or the rectangle.
 */
#include <gtest/gtest.h>

#include <memory>

#include "foundation/scene/ObjectReference.h"
#include "foundation/ui/AutoScreenMatchMode.h"
#include "foundation/ui/MVRenderUtility.h"
#include "foundation/ui/SpriteCollection.h"
#include "platform/core/Application.h"
#include "platform/core/Errors.h"
#include "platform/core/GameObject.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Screen.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/SpriteAsset.h"

namespace Project {
namespace {

class ScreenAndSpriteTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Application::Reset();
        engine::Screen::Reset();
    }
    void TearDown() override {
        engine::Application::Reset();
        engine::Screen::Reset();
    }
};

TEST_F(ScreenAndSpriteTest, PortraitScreensMatchHeightBelowRatioOneAndAHalf) {
    struct Case {
        int width;
        int height;
        float expected;  // -1: the scaler keeps its value
    } cases[] = {
        {1080, 1920, 0.0f},  // 1.78: match width
        {1536, 2048, 1.0f},  // 1.33: match height
        {1000, 1500, 0.0f},  // exactly 1.5 matches the width
        {1920, 1080, -1.0f},  // landscape
        {1000, 1000, -1.0f},  // square
    };
    for (const Case& c : cases) {
        // Names the resolution in a failure message, since all cases share one expectation line.
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        // The resolution and the scaler must be in place before AutoScreenMatchMode is added: the
        // result is read straight after AddComponent, with no frame run in between.
        engine::Screen::SetResolution(c.width, c.height);
        auto* canvas = engine::GameObject::Create("Canvas");
        auto* scaler = canvas->AddComponent<ui::CanvasScaler>();
        // 0.5 is neither of the two values a portrait fit yields, so finding it afterwards proves
        // that the landscape and square cases left the scaler alone.
        scaler->SetMatchWidthOrHeight(0.5f);
        canvas->AddComponent<Morvant::Tools::AutoScreenMatchMode>();
        EXPECT_FLOAT_EQ(scaler->matchWidthOrHeight(), c.expected < 0.0f ? 0.5f : c.expected);
    }
}

TEST_F(ScreenAndSpriteTest, EverySceneLoadHandsTheCanvasTheMainCamera) {
    auto* canvasObject = engine::GameObject::Create("Canvas");
    auto* canvas = canvasObject->AddComponent<ui::Canvas>();
    auto* mode = canvasObject->AddComponent<Morvant::Tools::AutoScreenMatchMode>();  // no scaler: nothing to fit

    auto* cameraObject = engine::GameObject::Create("Camera");
    cameraObject->SetTag("MainCamera");
    auto* camera = cameraObject->AddComponent<render::Camera>();
    // A tagged camera exists by now, yet the canvas has none: the assignment waits for a scene
    // load.
    EXPECT_EQ(canvas->worldCamera(), nullptr);
    // Additive keeps the canvas and camera made above; the empty object list means that the load
    // event is all that changes.
    engine::SceneManager::LoadSceneFromJson("extra", R"({"objects": []})", engine::LoadSceneMode::Additive);
    EXPECT_EQ(canvas->worldCamera(), camera);

    // The next load must clear the canvas's camera, not leave a pointer to the destroyed one.
    engine::Object::DestroyImmediate(cameraObject);
    engine::SceneManager::LoadSceneFromJson("extra2", R"({"objects": []})", engine::LoadSceneMode::Additive);
    EXPECT_EQ(canvas->worldCamera(), nullptr);

    // A destroyed component no longer listens.
    auto* other = engine::GameObject::Create("OtherCamera");
    // Without a new main camera the last check would prove nothing, as the canvas would stay null
    // even if the component still listened.
    other->SetTag("MainCamera");
    other->AddComponent<render::Camera>();
    engine::Object::DestroyImmediate(mode);
    engine::SceneManager::LoadSceneFromJson("extra3", R"({"objects": []})", engine::LoadSceneMode::Additive);
    EXPECT_EQ(canvas->worldCamera(), nullptr);
}

class SpriteCollectionTest : public ScreenAndSpriteTest {
protected:
    void SetUp() override {
        // The reset comes before the objects are created, so that they belong to the fresh state.
        ScreenAndSpriteTest::SetUp();
        holder = engine::GameObject::Create("Icon");
        rect = holder->AddComponent<ui::RectTransform>();
        image = holder->AddComponent<ui::Image>();
        refs = holder->AddComponent<Morvant::Tools::ObjectReference>();
        collection = holder->AddComponent<SpriteCollection>();
        star = std::make_shared<ui::SpriteAsset>(std::make_shared<render::Sprite>(render::Sprite{"star", "icons", {32.0f, 48.0f}}));
        // The list gets a bare pointer, and star is the shared_ptr that keeps the asset alive. A
        // test can therefore end the asset with star.reset() while its entry stays in the list.
        refs->Add("star", star.get());
    }

    engine::GameObject* holder = nullptr;
    ui::RectTransform* rect = nullptr;
    ui::Image* image = nullptr;
    Morvant::Tools::ObjectReference* refs = nullptr;
    SpriteCollection* collection = nullptr;
    std::shared_ptr<ui::SpriteAsset> star;
};

TEST_F(SpriteCollectionTest, ShowsTheSpriteOfAnIdAndClearsForMissingOrGoneOnes) {
    // With true the rectangle also takes the sprite's size, here 32 by 48.
    collection->SetSprite("star", true);
    EXPECT_EQ(image->sprite(), star->sprite());
    EXPECT_EQ(rect->sizeDelta(), glm::vec2(32.0f, 48.0f));

    // No entry has this id, so the image is cleared instead of keeping the star.
    collection->SetSprite("moon", false);
    EXPECT_EQ(image->sprite(), nullptr);

    // Shows the star again first, so that the null at the end comes from the dead entry and not
    // from the "moon" call.
    collection->SetSprite("star", false);
    star.reset();  // the sprite object is gone
    collection->SetSprite("star", false);
    EXPECT_EQ(image->sprite(), nullptr);
}

TEST_F(SpriteCollectionTest, AnObjectThatIsNoSpriteOrAMissingImageIsAnError) {
    // The id is found but holds a GameObject. Unlike an unknown id, which clears the image, this
    // throws.
    refs->Add("object", engine::GameObject::Create("NotASprite"));
    EXPECT_THROW(collection->SetSprite("object", false), engine::TypeMismatchError);

    // This object has no Image beside the collection, which throws instead of being passed over.
    auto* bare = engine::GameObject::Create("Bare")->AddComponent<SpriteCollection>();
    EXPECT_THROW(bare->SetSprite("star", false), engine::MissingReferenceError);
}

TEST_F(ScreenAndSpriteTest, SafeDestroyIsImmediateOnlyInTheEditor) {
    engine::Ref<engine::GameObject> gone;
    MVRenderUtility::SafeDestroy(gone);  // null: nothing

    engine::Ref<engine::GameObject> deferred = engine::GameObject::Create("deferred");
    // Outside the editor the object lives on until the frame has run, so the reference still tests
    // true right after the call.
    MVRenderUtility::SafeDestroy(deferred);
    EXPECT_TRUE(deferred);
    engine::Application::RunFrame(0.016f);
    EXPECT_FALSE(deferred);

    engine::Application::SetIsEditor(true);
    engine::Ref<engine::GameObject> immediate = engine::GameObject::Create("immediate");
    MVRenderUtility::SafeDestroy(immediate, true);
    // No frame has run since the call, so the object was destroyed inside it.
    EXPECT_FALSE(immediate);
    MVRenderUtility::SafeDestroy(immediate);  // already destroyed: nothing
}

}  // namespace
}  // namespace Project
