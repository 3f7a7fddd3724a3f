/*
 * Tests the capture of transparent image sequences from a screen whose left half shows the scene
 * over black and whose right half shows it over white. ComposeTransparent and ShotFileName are
 * checked directly with small inputs; the folder choice and the capture loop are checked by
 * running application frames with the component attached. Captured files go to a temporary folder,
 * and the application is reset around each test because the component changes the global capture
 * frame rate.
 */
#include "tools/ScreenShotMovie.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <vector>

#include "platform/core/Application.h"
#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "platform/core/PngCodec.h"
#include "platform/core/Time.h"
#include "support/Files.h"
#include "support/TempFolder.h"

namespace {

class ScreenShotMovieTest : public ::testing::Test {
protected:
    void SetUp() override { engine::Application::Reset(); }
    void TearDown() override { engine::Application::Reset(); }
    engine::LogCapture log;
    testsupport::TempFolder temp{"capture"};
};

// A 1-row screen of the given left and right pixels (plus an odd extra column when asked).
engine::PixelImage Pair(std::array<std::uint8_t, 3> left, std::array<std::uint8_t, 3> right, bool oddColumn = false) {
    engine::PixelImage screen(oddColumn ? 3 : 2, 1);
    std::copy(left.begin(), left.end(), screen.At(0, 0));
    std::copy(right.begin(), right.end(), screen.At(1, 0));
    // A value found in neither half, so reading this column would show in the result.
    if (oddColumn) std::fill_n(screen.At(2, 0), 3, std::uint8_t{7});
    return screen;
}

// Alpha is 1 - (right red - left red) / 255, and the colour is the left one divided by alpha. For
// the grey case alpha is 1 - 127 / 255 = 128 / 255 and the colour 64 * 255 / 128 = 127.5, stored
// as 128. In the last case alpha is 2, which halves red to 128 before alpha itself is clamped to
// 255. Zero alpha gives colour 0 instead of a division by zero.
TEST_F(ScreenShotMovieTest, AlphaComesFromTheRedChannelsOfTheTwoHalves) {
    const struct {
        std::array<std::uint8_t, 3> left, right;
        std::array<std::uint8_t, 4> expected;
    } cases[] = {
        {{0, 0, 0}, {255, 255, 255}, {0, 0, 0, 0}},        // black over white: fully transparent
        {{0, 0, 0}, {0, 0, 0}, {0, 0, 0, 255}},            // equal halves: opaque, left colour
        {{30, 90, 200}, {30, 10, 10}, {30, 90, 200, 255}},  // only red decides
        {{64, 64, 64}, {191, 191, 191}, {128, 128, 128, 128}},  // half-transparent grey
        {{255, 0, 0}, {0, 0, 0}, {128, 0, 0, 255}},        // alpha above 1 is clamped when stored
    };
    for (const auto& c : cases) {
        const engine::PixelImage out = ScreenShotMovie::ComposeTransparent(Pair(c.left, c.right));
        ASSERT_EQ(out.width, 1);
        const std::uint8_t* p = out.At(0, 0);
        EXPECT_EQ((std::array<std::uint8_t, 4>{p[0], p[1], p[2], p[3]}), c.expected) << int(c.left[0]) << "/" << int(c.right[0]);
    }
}

// Half of width 3 rounds down to 1, so column 0 pairs with column 1 and column 2 is left over.
TEST_F(ScreenShotMovieTest, AnOddLastColumnIsNeverRead) {
    const engine::PixelImage out = ScreenShotMovie::ComposeTransparent(Pair({10, 20, 30}, {10, 0, 0}, true));
    EXPECT_EQ(out.width, 1);
    EXPECT_EQ(out.At(0, 0)[1], 20);
}

// Padding fills up to four digits but never cuts: 7 becomes 0007, and 12345 keeps its five.
TEST_F(ScreenShotMovieTest, FileNamesUseTheEngineFrameWithFourDigitsAtLeast) {
    EXPECT_EQ(ScreenShotMovie::ShotFileName("Shots", 7), "Shots/0007 shot.png");
    EXPECT_EQ(ScreenShotMovie::ShotFileName("Shots", 12345), "Shots/12345 shot.png");
}

// The plain name and suffix 1 are taken, so the search ends at 2. With no frames to capture, Start
// still creates the folder and sets the capture rate.
TEST_F(ScreenShotMovieTest, StartPicksTheNextFreeNumberedFolder) {
    const std::string base = (temp / "ScreenshotFolder").string();
    std::filesystem::create_directories(base);
    std::filesystem::create_directories(base + "1");
    auto* movie = engine::GameObject::Create("capture")->AddComponent<ScreenShotMovie>();
    movie->folder = base;
    movie->framesToCapture = 0;
    engine::Application::RunFrame(0.1f);
    EXPECT_EQ(movie->realFolder, base + "2");
    EXPECT_TRUE(std::filesystem::is_directory(base + "2"));
    EXPECT_EQ(engine::Time::captureFramerate(), 25);
}

TEST_F(ScreenShotMovieTest, WritesTheConfiguredNumberOfImagesThenStops) {
    engine::Screen::SetResolution(4, 2);
    // Half of width 4 is 2, so the white pixel at x = 2 is the partner of x = 0 in the top row;
    // the bottom row stays black in both halves.
    std::fill_n(engine::Screen::framePixels().At(2, 0), 4, std::uint8_t{255});  // white on the right
    auto* movie = engine::GameObject::Create("capture")->AddComponent<ScreenShotMovie>();
    movie->folder = (temp / "Shots").string();
    // Five frames more than the 25 images wanted, to show that capturing ends by itself.
    for (int i = 0; i < 30; ++i) engine::Application::RunFrame(0.5f);

    EXPECT_EQ(movie->frame, 25);
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(movie->realFolder)) files.push_back(entry.path());
    ASSERT_EQ(files.size(), 25u);
    // Equally padded numbers sort in frame order, so front() is the earliest shot.
    std::sort(files.begin(), files.end());
    for (int i = 0; i < 25; ++i) EXPECT_TRUE(log.Contains(engine::LogType::Info, "Frame " + std::to_string(i))) << i;
    EXPECT_FALSE(log.Contains("Frame 25"));
    // Once started, game time follows the capture rate, not the frames' real length.
    EXPECT_NEAR(engine::Time::time(), 0.5 + 29 / 25.0, 1e-4);

    const engine::PixelImage image = engine::PngCodec::Decode(testsupport::ReadBytes(files.front()));
    EXPECT_EQ(image.width, 2);
    EXPECT_EQ(image.height, 2);
    EXPECT_EQ(image.At(0, 0)[3], 0);   // black over white: transparent
    EXPECT_EQ(image.At(0, 1)[3], 255);  // black over black: opaque
}

}  // namespace
