#include "platform/core/Screen.h"

#include <gtest/gtest.h>

#include "CoreTestSupport.h"
#include "platform/core/PngCodec.h"

using namespace engine;

class ScreenTest : public coretest::EngineTest {};

TEST_F(ScreenTest, SafeAreaIsTheWholeScreenUnlessSet) {
    Screen::SetResolution(800, 600);
    EXPECT_EQ(Screen::safeArea(), (Rect{0, 0, 800, 600}));
    Screen::SetSafeArea(Rect{40, 0, 720, 580});
    EXPECT_EQ(Screen::safeArea(), (Rect{40, 0, 720, 580}));
}

TEST_F(ScreenTest, ResolutionAndSafeAreaAreSettingsClippedToTheScreen) {
    Screen::Reset();
    EXPECT_EQ(Screen::width(), 1080);
    EXPECT_EQ(Screen::height(), 1920);
    Screen::SetResolution(1080, 2340);
    EXPECT_EQ(Screen::safeArea(), (Rect{0, 0, 1080, 2340}));
    Screen::SetSafeArea({-10, 100, 2000, 2100});
    EXPECT_EQ(Screen::safeArea(), (Rect{0, 100, 1080, 2100}));
    Screen::SetResolution(0, -5);
    EXPECT_EQ(Screen::width(), 1);
    EXPECT_EQ(Screen::height(), 1);
    Screen::Reset();
}

TEST_F(ScreenTest, TheDefaultIsThePortraitPhoneWithTheWholeScreenSafe) {
    Screen::SetResolution(800, 600);
    Screen::SetSafeArea({40, 0, 720, 580});
    Application::Reset();
    EXPECT_EQ(Screen::width(), 1080);
    EXPECT_EQ(Screen::height(), 1920);
    EXPECT_EQ(Screen::safeArea(), (Rect{0, 0, 1080, 1920}));
}

TEST_F(ScreenTest, ANewResolutionResetsTheSafeAreaAndTheFrame) {
    Screen::SetResolution(800, 600);
    Screen::SetSafeArea({40, 0, 720, 580});
    Screen::framePixels().At(1, 1)[0] = 200;
    Screen::SetResolution(600, 800);
    EXPECT_EQ(Screen::safeArea(), (Rect{0, 0, 600, 800}));
    const PixelImage& frame = Screen::framePixels();
    ASSERT_EQ(frame.width, 600);
    ASSERT_EQ(frame.height, 800);
    EXPECT_EQ(frame.At(1, 1)[0], 0);
    EXPECT_EQ(frame.At(599, 799)[3], 255);  // opaque black
}

TEST_F(ScreenTest, AFrameNeverDrawnReadsAsOpaqueBlackAtTheScreenSize) {
    Screen::SetResolution(3, 2);
    const PixelImage area = Screen::ReadPixels(0, 0, 3, 2);
    ASSERT_EQ(area.rgba.size(), 3u * 2u * 4u);
    for (std::size_t i = 0; i < area.rgba.size(); ++i) EXPECT_EQ(area.rgba[i], i % 4 == 3 ? 255 : 0) << i;
    EXPECT_EQ(Screen::framePixels().width, 3);
}

TEST_F(ScreenTest, ReadPixelsCopiesAnAreaAndPadsOutsideTheScreen) {
    Screen::SetResolution(4, 3);
    Screen::framePixels().At(3, 2)[0] = 200;  // top right pixel, red channel
    const PixelImage area = Screen::ReadPixels(2, 1, 3, 3);
    ASSERT_EQ(area.width, 3);
    EXPECT_EQ(area.At(1, 1)[0], 200);
    EXPECT_EQ(area.At(0, 0)[3], 255);  // opaque black inside
    EXPECT_EQ(area.At(2, 2)[3], 0);    // transparent outside
}

TEST_F(ScreenTest, PngRoundTripKeepsPixelsAndRowOrder) {
    PixelImage image(3, 2);
    image.At(0, 0)[0] = 10;   // bottom left
    image.At(2, 1)[2] = 250;  // top right
    image.At(2, 1)[3] = 128;
    const auto png = PngCodec::Encode(image);
    ASSERT_GT(png.size(), 8u);
    EXPECT_EQ(png[1], 'P');
    const PixelImage back = PngCodec::Decode(png);
    EXPECT_EQ(back.width, 3);
    EXPECT_EQ(back.height, 2);
    EXPECT_EQ(back.rgba, image.rgba);
    EXPECT_THROW((void)PngCodec::Decode(std::vector<std::uint8_t>(png.begin(), png.begin() + 40)), std::runtime_error);
    EXPECT_THROW((void)PngCodec::Encode(PixelImage()), std::runtime_error);
}
