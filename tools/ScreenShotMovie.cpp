/*
 * Turns split-screen frames into numbered images with transparency. Start() fixes the frame rate
 * and creates the output folder, and must come before any capture. Update() then starts one
 * capture routine a frame, which waits for the end of the frame, reads the screen, composes the
 * image and writes it.
 */
#include "tools/ScreenShotMovie.h"

#include <algorithm>
#include <filesystem>
#include <cstdio>

#include "platform/core/Clamp01.h"
#include "platform/core/Debug.h"
#include "platform/core/PngCodec.h"
#include "platform/core/Time.h"

namespace {

float Channel(std::uint8_t value) { return static_cast<float>(value) / 255.0f; }

// Adding 0.5 rounds to the nearest step, and the clamp keeps the result within 0 to 255 before the
// narrowing cast.
std::uint8_t Byte(float value) { return static_cast<std::uint8_t>(engine::Clamp01(value) * 255.0f + 0.5f); }

}  // namespace

void ScreenShotMovie::Start() {
    engine::Time::SetCaptureFramerate(frameRate);
    realFolder = FreeFolderName(folder);
    std::filesystem::create_directories(realFolder);
}

void ScreenShotMovie::Update() { engine::Routines::Start(*this, Capture()); }

engine::Routine ScreenShotMovie::Capture() {
    if (frame >= framesToCapture) co_return;
    // The number is the engine's frame count, taken before the wait, so files need not start at
    // zero or match frame.
    const std::string name = ShotFileName(realFolder, engine::Time::frameCount());
    co_await engine::WaitForEndOfFrame{};
    const engine::PixelImage screen = engine::Screen::ReadPixels(0, 0, engine::Screen::width(), engine::Screen::height());
    // A failed write is logged by the codec and the frame is not counted.
    if (!engine::PngCodec::WriteFile(ComposeTransparent(screen), name)) co_return;
    engine::Debug::Log("Frame " + std::to_string(frame));
    ++frame;
}

std::string ScreenShotMovie::FreeFolderName(const std::string& folder) {
    std::string name = folder;
    // If "Shots" and "Shots1" exist, the result is "Shots2".
    for (int n = 1; std::filesystem::exists(name); ++n) name = folder + std::to_string(n);
    return name;
}

std::string ScreenShotMovie::ShotFileName(const std::string& folder, std::int64_t frameCount) {
    char number[24];
    // 7 becomes "0007" and 12345 stays "12345".
    std::snprintf(number, sizeof number, "%04lld", static_cast<long long>(frameCount));
    return folder + "/" + number + " shot.png";
}

engine::PixelImage ScreenShotMovie::ComposeTransparent(const engine::PixelImage& screen) {
    const int half = screen.width / 2;
    engine::PixelImage out(half, screen.height);
    for (int y = 0; y < screen.height; ++y) {
        for (int x = 0; x < half; ++x) {
            const std::uint8_t* left = screen.At(x, y);
            const std::uint8_t* right = screen.At(half + x, y);
            std::uint8_t* pixel = out.At(x, y);
            // Over black a channel is colour * alpha, and over white it is that plus 1 - alpha, so
            // left - right + 1 is alpha. Red values of 51 and 102 give 0.2 - 0.4 + 1 = 0.8.
            const float alpha = Channel(left[0]) - Channel(right[0]) + 1.0f;
            // Black on the left and white on the right means nothing was drawn; dividing by this
            // alpha would fail.
            if (alpha == 0.0f) {
                std::fill(pixel, pixel + 4, std::uint8_t{0});
                continue;
            }
            // Undoes the multiplication by alpha: 0.2 / 0.8 = 0.25, stored as 64.
            for (int c = 0; c < 3; ++c) pixel[c] = Byte(Channel(left[c]) / alpha);
            pixel[3] = Byte(alpha);
        }
    }
    return out;
}

void ScreenShotMovie::Reflect(engine::TypeBuilder<ScreenShotMovie>& type) {
    type.Name(std::string(kTypeFullName));
    type.Field("folder", &ScreenShotMovie::folder);
    type.Field("frameRate", &ScreenShotMovie::frameRate);
    type.Field("framesToCapture", &ScreenShotMovie::framesToCapture);
}
